<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CAssembliesXML</name>
    <message>
        <source>0.1</source>
        <translation>0.1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
</context>
<context>
    <name>CAssembly</name>
    <message>
        <source> (</source>
        <translation> (</translation>
    </message>
    <message>
        <source>)</source>
        <translation>)</translation>
    </message>
</context>
<context>
    <name>CDeviceAccessCheck</name>
    <message>
        <source>You are root: every serial device opens.</source>
        <translation>Sie sind root: jedes serielle Gerät lässt sich öffnen.</translation>
    </message>
    <message>
        <source>You may open %1.</source>
        <translation>Sie dürfen %1 öffnen.</translation>
    </message>
    <message>
        <source>%1 is open to its owner only.</source>
        <translation>%1 ist nur für seinen Eigentümer offen.</translation>
    </message>
    <message>
        <source>You are in the group %1, which owns serial devices.</source>
        <translation>Sie sind in der Gruppe %1, der die seriellen Geräte gehören.</translation>
    </message>
    <message>
        <source>You are in the group %1 by /etc/group, but this session started before you were added: log out and in again (or start a shell in the group in this terminal).</source>
        <translation>Laut /etc/group sind Sie in der Gruppe %1, aber diese Sitzung begann, bevor Sie hinzugefügt wurden: melden Sie sich ab und wieder an (oder starten Sie in diesem Terminal eine Shell in der Gruppe).</translation>
    </message>
    <message>
        <source>No converter is attached; the udev rule gives it to the user at the machine&apos;s screen.</source>
        <translation>Kein Konverter ist angeschlossen; die udev-Regel gibt ihn dem Benutzer am Bildschirm des Rechners.</translation>
    </message>
    <message>
        <source>You (%1) are not in the group %2, which owns serial devices: add yourself, then log out and in again.</source>
        <translation>Sie (%1) sind nicht in der Gruppe %2, der die seriellen Geräte gehören: fügen Sie sich hinzu, dann ab- und wieder anmelden.</translation>
    </message>
    <message>
        <source>%1 belongs to the group %2 and you (%3) are not in it: add yourself, then log out and in again.</source>
        <translation>%1 gehört der Gruppe %2, und Sie (%3) sind nicht darin: fügen Sie sich hinzu, dann ab- und wieder anmelden.</translation>
    </message>
    <message>
        <source>This build has no USB ids for the converters, so no udev rule is due; access comes from the group.</source>
        <translation>Dieser Build kennt keine USB-IDs der Konverter, daher ist keine udev-Regel nötig; der Zugriff kommt von der Gruppe.</translation>
    </message>
    <message>
        <source>No udev rule for the converters&apos; USB ids %1 is installed.</source>
        <translation>Für die USB-IDs %1 der Konverter ist keine udev-Regel installiert.</translation>
    </message>
    <message>
        <source>%1 is the udev rule for the converters&apos; USB ids %2.</source>
        <translation>%1 ist die udev-Regel für die USB-IDs %2 der Konverter.</translation>
    </message>
    <message>
        <source>%1 has no ACL for you: the rule gives one only to the user logged in at the machine&apos;s own screen.</source>
        <translation>%1 hat keine ACL für Sie: die Regel gibt sie nur dem Benutzer, der am Bildschirm des Rechners angemeldet ist.</translation>
    </message>
    <message>
        <source>brltty&apos;s udev rule %1 matches USB serial adapters (%2): brltty may claim the adapter and its port vanish.</source>
        <translation>Die udev-Regel %1 von brltty passt auf USB-Seriell-Adapter (%2): brltty kann den Adapter belegen, sein Port verschwindet dann.</translation>
    </message>
    <message>
        <source>No brltty udev rule matches USB serial adapters.</source>
        <translation>Keine udev-Regel von brltty passt auf USB-Seriell-Adapter.</translation>
    </message>
    <message>
        <source>ModemManager is not running.</source>
        <translation>ModemManager läuft nicht.</translation>
    </message>
    <message>
        <source>ModemManager is running and may probe %1, which lacks ID_MM_DEVICE_IGNORE.</source>
        <translation>ModemManager läuft und kann %1 abfragen, dem ID_MM_DEVICE_IGNORE fehlt.</translation>
    </message>
    <message>
        <source>ModemManager is running; no converter is attached to check.</source>
        <translation>ModemManager läuft; kein Konverter ist zum Prüfen angeschlossen.</translation>
    </message>
    <message>
        <source>ModemManager is running and leaves the converters alone.</source>
        <translation>ModemManager läuft und lässt die Konverter in Ruhe.</translation>
    </message>
    <message>
        <source>No other program holds %1.</source>
        <translation>Kein anderes Programm belegt %1.</translation>
    </message>
    <message>
        <source>%1 is held by %2: close that program.</source>
        <translation>%1 ist von %2 belegt: beenden Sie dieses Programm.</translation>
    </message>
    <message>
        <source>The adapter of %1 sends replies on within %2 ms.</source>
        <translation>Der Adapter von %1 gibt Antworten nach %2 ms weiter.</translation>
    </message>
    <message>
        <source>The adapter of %1 holds short replies for %2 ms (its latency timer): 64-byte blocks lose about half their rate.</source>
        <translation>Der Adapter von %1 hält kurze Antworten %2 ms zurück (sein Latenz-Timer): 64-Byte-Blöcke verlieren etwa die Hälfte ihrer Rate.</translation>
    </message>
    <message>
        <source>No converter&apos;s serial device is attached: the checks of a device were skipped.</source>
        <translation>Kein serielles Gerät eines Konverters ist angeschlossen: die Prüfungen eines Geräts entfallen.</translation>
    </message>
</context>
<context>
    <name>CModuleTypeXML</name>
    <message>
        <source>0.1</source>
        <translation>0.1</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
</context>
<context>
    <name>CReleaseManifestCheck</name>
    <message>
        <source>Release file %1: %2</source>
        <translation>Release-Datei %1: %2</translation>
    </message>
    <message>
        <source>it lies outside the release data</source>
        <translation>sie liegt außerhalb der Release-Daten</translation>
    </message>
    <message>
        <source>it is missing</source>
        <translation>sie fehlt</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>sie kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>its size cannot be sent</source>
        <translation>ihre Größe kann nicht übertragen werden</translation>
    </message>
    <message>
        <source>the release data has no manifest; allow unverified release data to use it</source>
        <translation>die Release-Daten haben kein Manifest; erlauben Sie ungeprüfte Release-Daten, um sie zu verwenden</translation>
    </message>
    <message>
        <source>it is not listed in the release manifest</source>
        <translation>sie ist im Release-Manifest nicht aufgeführt</translation>
    </message>
    <message>
        <source>it differs from the file the release shipped</source>
        <translation>sie weicht von der mit dem Release gelieferten Datei ab</translation>
    </message>
</context>
<context>
    <name>CUpdateFailureText</name>
    <message>
        <source>Leave the converter plugged in, press File &gt; Refresh, and run the update again.</source>
        <translation>Den Konverter eingesteckt lassen, Datei &gt; Aktualisieren wählen und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>Unplug the converter, plug it in again, press File &gt; Refresh, and run the update again.</source>
        <translation>Den Konverter abziehen, wieder einstecken, Datei &gt; Aktualisieren wählen und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>The installed release data does not fit this converter: install the program version made for it, or ask the manufacturer.</source>
        <translation>Die installierten Release-Daten passen nicht zu diesem Konverter: die dafür gemachte Programmversion installieren oder den Hersteller fragen.</translation>
    </message>
    <message>
        <source>The converter did not report its module information while its configuration was written.</source>
        <translation>Der Konverter hat beim Schreiben seiner Konfiguration keine Modulinformation geliefert.</translation>
    </message>
    <message>
        <source>No converter was connected when the update was to start.</source>
        <translation>Beim Start des Updates war kein Konverter verbunden.</translation>
    </message>
    <message>
        <source>Choose the converter in the list (press File &gt; Refresh if it is missing) and run the update again.</source>
        <translation>Den Konverter in der Liste wählen (fehlt er, Datei &gt; Aktualisieren wählen) und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>The converter stopped answering during the update: it was unplugged, lost power or hangs.</source>
        <translation>Der Konverter hat während des Updates aufgehört zu antworten: Er wurde abgezogen, verlor die Stromversorgung oder hängt.</translation>
    </message>
    <message>
        <source>Plug it in again (or unplug and replug it), press File &gt; Refresh, and run the update again. Do not unplug it while an update runs.</source>
        <translation>Ihn wieder einstecken (oder abziehen und neu einstecken), Datei &gt; Aktualisieren wählen und das Update noch einmal starten. Während eines Updates nicht abziehen.</translation>
    </message>
    <message>
        <source>The link to the converter failed during the update, or the converter refused the data.</source>
        <translation>Die Verbindung zum Konverter ist während des Updates ausgefallen, oder der Konverter hat die Daten abgelehnt.</translation>
    </message>
    <message>
        <source>Check the USB cable and port, press File &gt; Refresh, and run the update again.</source>
        <translation>USB-Kabel und Anschluss prüfen, Datei &gt; Aktualisieren wählen und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>A firmware file of the release is missing, unreadable or too large for the converter; nothing of it was sent.</source>
        <translation>Eine Firmware-Datei des Releases fehlt, ist nicht lesbar oder zu groß für den Konverter; nichts davon wurde gesendet.</translation>
    </message>
    <message>
        <source>Reinstall the program to restore its release data, then run the update again.</source>
        <translation>Das Programm neu installieren, damit seine Release-Daten wieder vollständig sind, und dann das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>The converter gave an answer the update did not expect.</source>
        <translation>Der Konverter hat eine Antwort gegeben, die das Update nicht erwartet hat.</translation>
    </message>
    <message>
        <source>The computer ran out of memory during the update.</source>
        <translation>Dem Computer ist während des Updates der Speicher ausgegangen.</translation>
    </message>
    <message>
        <source>Close other programs and run the update again.</source>
        <translation>Andere Programme schließen und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>The update was stopped before it finished.</source>
        <translation>Das Update wurde abgebrochen, bevor es fertig war.</translation>
    </message>
    <message>
        <source>The release names an FPGA that the converter&apos;s definition does not describe.</source>
        <translation>Das Release nennt ein FPGA, das die Definition des Konverters nicht beschreibt.</translation>
    </message>
    <message>
        <source>The converter reported a failure (status 0xFA) while an FPGA image was written.</source>
        <translation>Der Konverter hat beim Schreiben eines FPGA-Images einen Fehler gemeldet (Status 0xFA).</translation>
    </message>
    <message>
        <source>The converter reported a failure (status 0xF9) while an FPGA image was written.</source>
        <translation>Der Konverter hat beim Schreiben eines FPGA-Images einen Fehler gemeldet (Status 0xF9).</translation>
    </message>
    <message>
        <source>The converter reported a failure (status 0xF8) while an FPGA image was written.</source>
        <translation>Der Konverter hat beim Schreiben eines FPGA-Images einen Fehler gemeldet (Status 0xF8).</translation>
    </message>
    <message>
        <source>The converter&apos;s application was not running, so its type and configuration could not be written.</source>
        <translation>Die Anwendung des Konverters lief nicht, daher konnten Typ und Konfiguration nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Unplug the converter and plug it in again (a power cycle), press File &gt; Refresh, and run the update again.</source>
        <translation>Den Konverter abziehen und wieder einstecken (aus- und einschalten), Datei &gt; Aktualisieren wählen und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>The converter refused to restart after its new application was written.</source>
        <translation>Der Konverter hat den Neustart nach dem Schreiben seiner neuen Anwendung abgelehnt.</translation>
    </message>
    <message>
        <source>This installation has no release for the converter&apos;s board; nothing was written.</source>
        <translation>Diese Installation hat kein Release für die Platine des Konverters; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>Install the program version whose release data covers this board assembly number, or ask the manufacturer.</source>
        <translation>Die Programmversion installieren, deren Release-Daten diese Baugruppennummer abdecken, oder den Hersteller fragen.</translation>
    </message>
    <message>
        <source>The converter did not come back after its restart.</source>
        <translation>Der Konverter ist nach seinem Neustart nicht zurückgekommen.</translation>
    </message>
    <message>
        <source>The release names an FPGA that the converter&apos;s module type definition does not have.</source>
        <translation>Das Release nennt ein FPGA, das die Modultyp-Definition des Konverters nicht enthält.</translation>
    </message>
    <message>
        <source>The converter&apos;s module type definition names a lookup table it does not define.</source>
        <translation>Die Modultyp-Definition des Konverters nennt eine Lookup-Tabelle, die sie nicht definiert.</translation>
    </message>
    <message>
        <source>The connection was in use by another step when the converter was to restart.</source>
        <translation>Die Verbindung war von einem anderen Schritt belegt, als der Konverter neu starten sollte.</translation>
    </message>
    <message>
        <source>The update ended with a code this program does not explain.</source>
        <translation>Das Update endete mit einem Code, den dieses Programm nicht erklärt.</translation>
    </message>
    <message>
        <source>Leave the converter plugged in, press File &gt; Refresh, and run the update again; if it fails again, send the code and the program&apos;s standard error output to the manufacturer.</source>
        <translation>Den Konverter eingesteckt lassen, Datei &gt; Aktualisieren wählen und das Update noch einmal starten; scheitert es wieder, den Code und die Standardfehlerausgabe des Programms an den Hersteller schicken.</translation>
    </message>
    <message>
        <source>A file of the release is not as the release shipped it; nothing was written.</source>
        <translation>Eine Datei des Releases ist nicht so, wie das Release sie geliefert hat; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>Install the program&apos;s release data again (the message names the file), then run the update again.</source>
        <translation>Die Release-Daten des Programms neu installieren (die Meldung nennt die Datei) und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>The converter&apos;s settings could not be kept before the update; nothing was written.</source>
        <translation>Die Einstellungen des Konverters konnten vor dem Update nicht aufbewahrt werden; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>Make room in the state folder or name a writable one (--keep-dir), or update without keeping the settings.</source>
        <translation>Im Zustandsordner Platz schaffen oder einen beschreibbaren angeben (--keep-dir), oder ohne Aufbewahren der Einstellungen aktualisieren.</translation>
    </message>
    <message>
        <source>The update was stopped before it had written everything.</source>
        <translation>Das Update wurde angehalten, bevor es alles geschrieben hatte.</translation>
    </message>
    <message>
        <source>Run the update again; it repairs the converter.</source>
        <translation>Das Update noch einmal starten; es repariert den Konverter.</translation>
    </message>
    <message>
        <source>The firmware was written, but the converter did not give the kept settings back.</source>
        <translation>Die Firmware wurde geschrieben, aber der Konverter hat die aufbewahrten Einstellungen nicht zurückgegeben.</translation>
    </message>
    <message>
        <source>Load the kept settings file into the converter (File &gt; Open), or run the update again.</source>
        <translation>Die aufbewahrte Einstellungsdatei in den Konverter laden (Datei &gt; Öffnen) oder das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>Leave the converter plugged in and run the update again (calvane-cli list shows whether it is found).</source>
        <translation>Den Konverter eingesteckt lassen und das Update noch einmal starten (calvane-cli list zeigt, ob er gefunden wird).</translation>
    </message>
    <message>
        <source>Unplug the converter, plug it in again, and run the update again.</source>
        <translation>Den Konverter ausstecken, wieder einstecken und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>Name a converter that calvane-cli list shows (by its port, --serial, --model or --all) and run the update again.</source>
        <translation>Einen Konverter angeben, den calvane-cli list zeigt (über seinen Port, --serial, --model oder --all), und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>Plug it in again (or unplug and replug it) and run the update again. Do not unplug it while an update runs.</source>
        <translation>Ihn wieder einstecken (oder aus- und wieder einstecken) und das Update noch einmal starten. Während eines Updates nicht ausstecken.</translation>
    </message>
    <message>
        <source>Check the USB cable and port and run the update again.</source>
        <translation>USB-Kabel und -Anschluss prüfen und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>Unplug the converter and plug it in again (a power cycle), and run the update again.</source>
        <translation>Den Konverter aus- und wieder einstecken (Stromzyklus) und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>Make room in the state folder and run the update again.</source>
        <translation>Im Statusordner Platz schaffen und das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>Load the kept settings file into the converter (calvane-cli settings load PORT FILE), or run the update again.</source>
        <translation>Die aufbewahrte Einstellungsdatei in den Konverter laden (calvane-cli settings load PORT DATEI) oder das Update noch einmal starten.</translation>
    </message>
    <message>
        <source>Leave the converter plugged in and run the update again; if it fails again, send the code and the program&apos;s standard error output to the manufacturer.</source>
        <translation>Den Konverter eingesteckt lassen und das Update noch einmal starten; schlägt es wieder fehl, den Code und die Standardfehlerausgabe des Programms an den Hersteller senden.</translation>
    </message>
</context>
<context>
    <name>CUpdateSettingsKeeper</name>
    <message>
        <source>The settings cannot be kept: the folder %1 cannot be made</source>
        <translation>Die Einstellungen können nicht aufbewahrt werden: der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>The settings cannot be kept: %1</source>
        <translation>Die Einstellungen können nicht aufbewahrt werden: %1</translation>
    </message>
    <message>
        <source>the configuration block changed: %1 before, %2 now; the kept settings are in %3</source>
        <translation>der Konfigurationsblock hat sich geändert: vorher %1, jetzt %2; die aufbewahrten Einstellungen liegen in %3</translation>
    </message>
    <message>
        <source>the module did not give the kept settings back; they are in %1</source>
        <translation>das Modul hat die aufbewahrten Einstellungen nicht zurückgegeben; sie liegen in %1</translation>
    </message>
</context>
<context>
    <name>DeviceAccessDialog</name>
    <message>
        <source>Check Device Access</source>
        <translation>Gerätezugriff prüfen</translation>
    </message>
    <message>
        <source>Why a converter&apos;s serial port may not be usable here, and the command that fixes each problem. calvane-cli doctor prints the same.</source>
        <translation>Warum der serielle Port eines Konverters hier nicht nutzbar sein könnte, und der Befehl, der jedes Problem behebt. calvane-cli doctor gibt dasselbe aus.</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfung</translation>
    </message>
    <message>
        <source>Finding</source>
        <translation>Befund</translation>
    </message>
    <message>
        <source>Findings</source>
        <translation>Befunde</translation>
    </message>
    <message>
        <source>Check &amp;Again</source>
        <translation>&amp;Erneut prüfen</translation>
    </message>
    <message>
        <source>problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>entfällt</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>fix</source>
        <translation>Abhilfe</translation>
    </message>
</context>
<context>
    <name>DiscoverThread</name>
    <message>
        <source>Looking for devices</source>
        <translation>Suche Geräte</translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>unbenannt</translation>
    </message>
    <message>
        <source>No Brenlo Converter Devices found</source>
        <translation>Keine Brenlo-Konverter gefunden</translation>
    </message>
    <message>
        <source>1 serial device could not be opened</source>
        <translation>1 serielles Gerät konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>keine Berechtigung</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>von einem anderen Programm belegt</translation>
    </message>
    <message numerus="yes">
        <source>%n serial devices could not be opened</source>
        <translation>
            <numerusform>%n serielles Gerät konnte nicht geöffnet werden</numerusform>
            <numerusform>%n serielle Geräte konnten nicht geöffnet werden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n permission denied</source>
        <translation>
            <numerusform>%n ohne Berechtigung</numerusform>
            <numerusform>%n ohne Berechtigung</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n in use by another program</source>
        <translation>
            <numerusform>%n von einem anderen Programm belegt</numerusform>
            <numerusform>%n von einem anderen Programm belegt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Found %n Brenlo converter devices</source>
        <translation>
            <numerusform>%n Brenlo-Konverter gefunden</numerusform>
            <numerusform>%n Brenlo-Konverter gefunden</numerusform>
        </translation>
    </message>
    <message>
        <source>Help &gt; Check Device Access..., calvane-cli doctor, /usr/share/doc/brenlo-calvane/README.md</source>
        <translation>Hilfe &gt; Gerätezugriff prüfen..., calvane-cli doctor, /usr/share/doc/brenlo-calvane/README.md</translation>
    </message>
</context>
<context>
    <name>Kov3dUi</name>
    <message>
        <source>Calvane</source>
        <translation>Calvane</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>SDI Select:</source>
        <translation>SDI-Wahl:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>SDI 1</source>
        <translation>SDI 1</translation>
    </message>
    <message>
        <source>SDI 2 </source>
        <translation>SDI 2 </translation>
    </message>
    <message>
        <source>3D SDI 1+2</source>
        <translation>3D SDI 1+2</translation>
    </message>
    <message>
        <source>Left Flip:</source>
        <translation>Spieg. L:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>Horiz/Vert</source>
        <translation>Horiz/Vert</translation>
    </message>
    <message>
        <source>Right Flip:</source>
        <translation>Spieg. R:</translation>
    </message>
    <message>
        <source>3D Mode:</source>
        <translation>3D-Modus:</translation>
    </message>
    <message>
        <source>Auto </source>
        <translation>Auto </translation>
    </message>
    <message>
        <source>Side by Side</source>
        <translation>Nebeneinander</translation>
    </message>
    <message>
        <source>Top Bottom</source>
        <translation>Übereinander</translation>
    </message>
    <message>
        <source>Frame Packed</source>
        <translation>Frame Packed</translation>
    </message>
    <message>
        <source>Protocol:</source>
        <translation>Protokoll:</translation>
    </message>
    <message>
        <source>HDMI</source>
        <translation>HDMI</translation>
    </message>
    <message>
        <source>DVI</source>
        <translation>DVI</translation>
    </message>
    <message>
        <source>Color Space:</source>
        <translation>Farbraum:</translation>
    </message>
    <message>
        <source>RGB 8Bit</source>
        <translation>RGB 8Bit</translation>
    </message>
    <message>
        <source>RGB 10Bit</source>
        <translation>RGB 10Bit</translation>
    </message>
    <message>
        <source>YCbCr 10Bit</source>
        <translation>YCbCr 10Bit</translation>
    </message>
    <message>
        <source>RGB Range:</source>
        <translation>RGB-Bereich:</translation>
    </message>
    <message>
        <source>SMPTE</source>
        <translation>SMPTE</translation>
    </message>
    <message>
        <source>Full Range</source>
        <translation>Voll</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>HDMI Audio:</source>
        <translation>HDMI-Audio:</translation>
    </message>
    <message>
        <source>2 Channel</source>
        <translation>2 Kanäle</translation>
    </message>
    <message>
        <source>8 Channel</source>
        <translation>8 Kanäle</translation>
    </message>
    <message>
        <source>Analog Audio:</source>
        <translation>Analog-Audio:</translation>
    </message>
    <message>
        <source>Channel 1+2</source>
        <translation>Kanal 1+2</translation>
    </message>
    <message>
        <source>Channel 3+4</source>
        <translation>Kanal 3+4</translation>
    </message>
    <message>
        <source>Channel 5+6</source>
        <translation>Kanal 5+6</translation>
    </message>
    <message>
        <source>Channel 7+8</source>
        <translation>Kanal 7+8</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Installed:</source>
        <translation>Installiert:</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>Desired:</source>
        <translation>Gewünscht:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Update message</source>
        <translation>Update-Meldung</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Module name</source>
        <translation>Modulname</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Module type</source>
        <translation>Modultyp</translation>
    </message>
    <message>
        <source>Assembly:</source>
        <translation>Baugruppe:</translation>
    </message>
    <message>
        <source>Board assembly</source>
        <translation>Baugruppe</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Seriennr.:</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Set Name</source>
        <translation>Name setzen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Abrufen</translation>
    </message>
    <message>
        <source>Unknown Device</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>SDI In 1</source>
        <translation>SDI Ein 1</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>SDI In 2</source>
        <translation>SDI Ein 2</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>SDI Out</source>
        <translation>SDI Aus</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Model Kov-3D</source>
        <translation>Modell Kov-3D</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>No Flip</source>
        <translation>Ungespiegelt</translation>
    </message>
    <message>
        <source>1080i29.97</source>
        <translation>1080i29.97</translation>
    </message>
    <message>
        <source>SDI 3D</source>
        <translation>SDI 3D</translation>
    </message>
    <message>
        <source>-SS</source>
        <translation>-SS</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>2 Ch Audio</source>
        <translation>2 Ch Audio</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Kanal 2</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Kanal 1</translation>
    </message>
</context>
<context>
    <name>KovUi</name>
    <message>
        <source>Calvane</source>
        <translation>Calvane</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Color Space:</source>
        <translation>Farbraum:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>YCbCr</source>
        <translation>YCbCr</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>XYZ</source>
        <translation>XYZ</translation>
    </message>
    <message>
        <source>Bit Depth:</source>
        <translation>Bittiefe:</translation>
    </message>
    <message>
        <source>10 Bit</source>
        <translation>10 Bit</translation>
    </message>
    <message>
        <source>RGB Range:</source>
        <translation>RGB-Bereich:</translation>
    </message>
    <message>
        <source>SMPTE</source>
        <translation>SMPTE</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Voll</translation>
    </message>
    <message>
        <source>Video Format:</source>
        <translation>Videoformat:</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>Progressiv</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>PsF</source>
        <translation>PsF</translation>
    </message>
    <message>
        <source>3G-B Mode:</source>
        <translation>3G-B-Modus:</translation>
    </message>
    <message>
        <source>Dual Link</source>
        <translation>Dual Link</translation>
    </message>
    <message>
        <source>2xHD</source>
        <translation>2xHD</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>422 YCbCr</source>
        <translation>422 YCbCr</translation>
    </message>
    <message>
        <source>444 RGB</source>
        <translation>444 RGB</translation>
    </message>
    <message>
        <source>444 YCbCr</source>
        <translation>444 YCbCr</translation>
    </message>
    <message>
        <source>24 Bit</source>
        <translation>24 Bit</translation>
    </message>
    <message>
        <source>20/30 Bit</source>
        <translation>20/30 Bit</translation>
    </message>
    <message>
        <source>36 Bit</source>
        <translation>36 Bit</translation>
    </message>
    <message>
        <source>HDMI/DVI:</source>
        <translation>HDMI/DVI:</translation>
    </message>
    <message>
        <source>HDMI</source>
        <translation>HDMI</translation>
    </message>
    <message>
        <source>DVI</source>
        <translation>DVI</translation>
    </message>
    <message>
        <source>2xHD Channel:</source>
        <translation>2xHD-Kanal:</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Kanal 1</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Kanal 2</translation>
    </message>
    <message>
        <source>2K Center Cut:</source>
        <translation>2K-Mittelschnitt:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Analog Audio:</source>
        <translation>Analog-Audio:</translation>
    </message>
    <message>
        <source>Ch 1+2</source>
        <translation>K. 1+2</translation>
    </message>
    <message>
        <source>Ch 3+4</source>
        <translation>K. 3+4</translation>
    </message>
    <message>
        <source>Ch 5+6</source>
        <translation>K. 5+6</translation>
    </message>
    <message>
        <source>Ch 7+8</source>
        <translation>K. 7+8</translation>
    </message>
    <message>
        <source>HDMI Audio:</source>
        <translation>HDMI-Audio:</translation>
    </message>
    <message>
        <source>2 Channel</source>
        <translation>2 Kanäle</translation>
    </message>
    <message>
        <source>8 Channel</source>
        <translation>8 Kanäle</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Installed:</source>
        <translation>Installiert:</translation>
    </message>
    <message>
        <source>0.0</source>
        <translation>0.0</translation>
    </message>
    <message>
        <source>Desired:</source>
        <translation>Gewünscht:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Update message</source>
        <translation>Update-Meldung</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Module name</source>
        <translation>Modulname</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Module type</source>
        <translation>Modultyp</translation>
    </message>
    <message>
        <source>Assembly:</source>
        <translation>Baugruppe:</translation>
    </message>
    <message>
        <source>Board assembly</source>
        <translation>Baugruppe</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Seriennr.:</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Set Name</source>
        <translation>Name setzen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Abrufen</translation>
    </message>
    <message>
        <source>Unknown Device</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>SDI-INPUT</source>
        <translation>SDI-EIN</translation>
    </message>
    <message>
        <source>LINK A</source>
        <translation>LINK A</translation>
    </message>
    <message>
        <source>SDI INPUT</source>
        <translation>SDI-EIN</translation>
    </message>
    <message>
        <source>LINK B</source>
        <translation>LINK B</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Model Kov-3G</source>
        <translation>Modell Kov-3G</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Link Enabled</source>
        <translation>Link aktiv</translation>
    </message>
    <message>
        <source>1080i59.94</source>
        <translation>1080i59.94</translation>
    </message>
    <message>
        <source>Link Disabled</source>
        <translation>Link inaktiv</translation>
    </message>
    <message>
        <source>No Video</source>
        <translation>Kein Video</translation>
    </message>
    <message>
        <source>Crop-Off</source>
        <translation>Crop aus</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>10 Bit</source>
        <translation>10 Bit</translation>
    </message>
    <message>
        <source>12 Bit</source>
        <translation>12 Bit</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>No Device</source>
        <translation>Kein Gerät</translation>
    </message>
    <message>
        <source>60</source>
        <translation>60</translation>
    </message>
    <message>
        <source>59.94</source>
        <translation>59.94</translation>
    </message>
    <message>
        <source>30</source>
        <translation>30</translation>
    </message>
    <message>
        <source>29.97</source>
        <translation>29.97</translation>
    </message>
    <message>
        <source>25</source>
        <translation>25</translation>
    </message>
    <message>
        <source>24</source>
        <translation>24</translation>
    </message>
    <message>
        <source>23.98</source>
        <translation>23.98</translation>
    </message>
    <message>
        <source>50</source>
        <translation>50</translation>
    </message>
    <message>
        <source>15</source>
        <translation>15</translation>
    </message>
    <message>
        <source>14.98</source>
        <translation>14.98</translation>
    </message>
    <message>
        <source>720p</source>
        <translation>720p</translation>
    </message>
    <message>
        <source>525i</source>
        <translation>525i</translation>
    </message>
    <message>
        <source>625i</source>
        <translation>625i</translation>
    </message>
    <message>
        <source>1080p</source>
        <translation>1080p</translation>
    </message>
    <message>
        <source>2K1556psf</source>
        <translation>2K1556psf</translation>
    </message>
    <message>
        <source>1080psf</source>
        <translation>1080psf</translation>
    </message>
    <message>
        <source>1080i</source>
        <translation>1080i</translation>
    </message>
    <message>
        <source>422 YCbCr</source>
        <translation>422 YCbCr</translation>
    </message>
    <message>
        <source>444 RGB</source>
        <translation>444 RGB</translation>
    </message>
    <message>
        <source>444 YCbCr</source>
        <translation>444 YCbCr</translation>
    </message>
    <message>
        <source>Anamorphic</source>
        <translation>Anamorph</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>DVI</source>
        <translation>DVI</translation>
    </message>
    <message>
        <source>HDMI</source>
        <translation>HDMI</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Voll</translation>
    </message>
    <message>
        <source>SMPTE</source>
        <translation>SMPTE</translation>
    </message>
    <message>
        <source>8 Channels</source>
        <translation>8 Kanäle</translation>
    </message>
    <message>
        <source>2 Channels</source>
        <translation>2 Kanäle</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skaliert</translation>
    </message>
    <message>
        <source>1:1</source>
        <translation>1:1</translation>
    </message>
    <message>
        <source>24/23.98</source>
        <translation>24/23.98</translation>
    </message>
    <message>
        <source>30/29.97</source>
        <translation>30/29.97</translation>
    </message>
    <message>
        <source>48/47.95</source>
        <translation>48/47.95</translation>
    </message>
    <message>
        <source>60/59.94</source>
        <translation>60/59.94</translation>
    </message>
    <message>
        <source>VESA</source>
        <translation>VESA</translation>
    </message>
    <message>
        <source>Native</source>
        <translation>Nativ</translation>
    </message>
    <message>
        <source>480i</source>
        <translation>480i</translation>
    </message>
    <message>
        <source>480p</source>
        <translation>480p</translation>
    </message>
    <message>
        <source>576i</source>
        <translation>576i</translation>
    </message>
    <message>
        <source>576p</source>
        <translation>576p</translation>
    </message>
    <message>
        <source>WUXGA</source>
        <translation>WUXGA</translation>
    </message>
    <message>
        <source>No Video</source>
        <translation>Kein Video</translation>
    </message>
    <message>
        <source>525i29.97</source>
        <translation>525i29.97</translation>
    </message>
    <message>
        <source>625i25</source>
        <translation>625i25</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Flip Horiz</source>
        <translation>Spieg. H</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>Flip Vert</source>
        <translation>Spieg. V</translation>
    </message>
    <message>
        <source>Horiz/Vert</source>
        <translation>Horiz/Vert</translation>
    </message>
    <message>
        <source>Flip H/V</source>
        <translation>Spieg. H/V</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>No Flip</source>
        <translation>Ungespiegelt</translation>
    </message>
    <message>
        <source>RGB 8Bit</source>
        <translation>RGB 8Bit</translation>
    </message>
    <message>
        <source>RGB 10Bit</source>
        <translation>RGB 10Bit</translation>
    </message>
    <message>
        <source>YCbCr 10Bit</source>
        <translation>YCbCr 10Bit</translation>
    </message>
    <message>
        <source>FULL</source>
        <translation>VOLL</translation>
    </message>
    <message>
        <source>8 Ch</source>
        <translation>8 Ch</translation>
    </message>
    <message>
        <source>2 Ch</source>
        <translation>2 Ch</translation>
    </message>
    <message>
        <source>Save Device Settings to File</source>
        <translation>Geräteeinstellungen in Datei sichern</translation>
    </message>
    <message>
        <source>Select Setup File</source>
        <translation>Einstellungsdatei wählen</translation>
    </message>
    <message>
        <source>Brenlo Calvane</source>
        <translation>Brenlo Calvane</translation>
    </message>
    <message>
        <source>Cannot open file %1:
%2.</source>
        <translation>Die Datei %1 kann nicht geöffnet werden:
%2.</translation>
    </message>
    <message>
        <source>The settings could not be formatted</source>
        <translation>Die Einstellungen konnten nicht aufbereitet werden</translation>
    </message>
    <message>
        <source>Manufacturing - FPGA Update</source>
        <translation>Fertigung - FPGA-Update</translation>
    </message>
    <message>
        <source>Manufacturing - Set Info</source>
        <translation>Fertigung - Info setzen</translation>
    </message>
    <message>
        <source>Manufacturing - Power Cycle</source>
        <translation>Fertigung - Aus- und einschalten</translation>
    </message>
    <message>
        <source>Manufacturing - First Birthday Update</source>
        <translation>Fertigung - Erst-Update</translation>
    </message>
    <message>
        <source>Unknown Device</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>Kov-3G</source>
        <translation>Kov-3G</translation>
    </message>
    <message>
        <source>KOV-3G</source>
        <translation>KOV-3G</translation>
    </message>
    <message>
        <source>TOLK</source>
        <translation>TOLK</translation>
    </message>
    <message>
        <source>Kov-3D</source>
        <translation>Kov-3D</translation>
    </message>
    <message>
        <source>KOV-3D</source>
        <translation>KOV-3D</translation>
    </message>
    <message>
        <source>No release assembly is available for the selected module type.</source>
        <translation>Für den gewählten Modultyp gibt es keine Release-Baugruppe.</translation>
    </message>
    <message>
        <source>p</source>
        <translation>p</translation>
    </message>
    <message>
        <source>i</source>
        <translation>i</translation>
    </message>
    <message>
        <source>psf</source>
        <translation>psf</translation>
    </message>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>DualLink</source>
        <translation>DualLink</translation>
    </message>
    <message>
        <source>2xHD</source>
        <translation>2xHD</translation>
    </message>
    <message>
        <source>YCbCr</source>
        <translation>YCbCr</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>XYZ</source>
        <translation>XYZ</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>Progressiv</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>PsF</source>
        <translation>PsF</translation>
    </message>
    <message>
        <source>24 Bit</source>
        <translation>24 Bit</translation>
    </message>
    <message>
        <source>20/30 Bit</source>
        <translation>20/30 Bit</translation>
    </message>
    <message>
        <source>36 Bit</source>
        <translation>36 Bit</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Kanal 2</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Kanal 1</translation>
    </message>
    <message>
        <source>8 Channel</source>
        <translation>8 Kanäle</translation>
    </message>
    <message>
        <source>2 Channel</source>
        <translation>2 Kanäle</translation>
    </message>
    <message>
        <source>Connected to module</source>
        <translation>Mit Modul verbunden</translation>
    </message>
    <message>
        <source>Connected to module: (</source>
        <translation>Mit Modul verbunden: (</translation>
    </message>
    <message>
        <source>Connection to module failed: (</source>
        <translation>Verbindung zum Modul gescheitert: (</translation>
    </message>
    <message>
        <source>Unknown connection error</source>
        <translation>Unbekannter Verbindungsfehler</translation>
    </message>
    <message>
        <source>Cannot discover while currently connected!</source>
        <translation>Suche nicht möglich, solange verbunden!</translation>
    </message>
    <message>
        <source>Changing Module data disabled during firmware update.</source>
        <translation>Moduldaten sind während des Firmware-Updates gesperrt.</translation>
    </message>
    <message>
        <source>QMessageBox::question()</source>
        <translation>QMessageBox::question()</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>A Release Version must be selected!</source>
        <translation>Es muss eine Release-Version gewählt sein!</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Öffnen...</translation>
    </message>
    <message>
        <source>Open a device settings file</source>
        <translation>Eine Geräteeinstellungsdatei öffnen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>S&amp;peichern</translation>
    </message>
    <message>
        <source>Save device settings to file</source>
        <translation>Geräteeinstellungen in Datei sichern</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>Refresh device list</source>
        <translation>Geräteliste aktualisieren</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>Cut the current selection&apos;s contents to the clipboard</source>
        <translation>Die Auswahl ausschneiden und in die Zwischenablage legen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy the current selection&apos;s contents to the clipboard</source>
        <translation>Die Auswahl in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Paste the clipboard&apos;s contents into the current selection</source>
        <translation>Den Inhalt der Zwischenablage einfügen</translation>
    </message>
    <message>
        <source>&amp;User</source>
        <translation>&amp;Benutzer</translation>
    </message>
    <message>
        <source>Put application into User mode</source>
        <translation>Programm in den Benutzermodus schalten</translation>
    </message>
    <message>
        <source>&amp;Manufacturing</source>
        <translation>&amp;Fertigung</translation>
    </message>
    <message>
        <source>Put application into Manufacturing mode</source>
        <translation>Programm in den Fertigungsmodus schalten</translation>
    </message>
    <message>
        <source>&amp;Developer</source>
        <translation>&amp;Entwickler</translation>
    </message>
    <message>
        <source>Put application into Developer mode</source>
        <translation>Programm in den Entwicklermodus schalten</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>Show the application&apos;s About box</source>
        <translation>Informationen über das Programm zeigen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Modus</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Brenlo Calvane %1&lt;/b&gt; &lt;p&gt;This application updates and controls Brenlo converter productucts. Requires a USB connection.</source>
        <translation>&lt;p&gt;&lt;b&gt;Brenlo Calvane %1&lt;/b&gt; &lt;p&gt;Dieses Programm aktualisiert und steuert Brenlo-Konverter. Es braucht eine USB-Verbindung.</translation>
    </message>
    <message>
        <source>Firmware update in progress - please wait.</source>
        <translation>Firmware-Update läuft - bitte warten.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Unknown device</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>Protocol mismatch</source>
        <translation>Protokoll passt nicht</translation>
    </message>
    <message>
        <source>Bad read of Module Type ID</source>
        <translation>Modultyp-ID nicht lesbar</translation>
    </message>
    <message>
        <source>No Module Type</source>
        <translation>Kein Modultyp</translation>
    </message>
    <message>
        <source>Bad Module Type</source>
        <translation>Falscher Modultyp</translation>
    </message>
    <message>
        <source>No module information</source>
        <translation>Keine Modulinformation</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>Bad FPGA version</source>
        <translation>Falsche FPGA-Version</translation>
    </message>
    <message>
        <source>Data config disabled</source>
        <translation>Datenkonfiguration gesperrt</translation>
    </message>
    <message>
        <source>Type Support Not Installed</source>
        <translation>Typ nicht installiert</translation>
    </message>
    <message>
        <source>Wrong module</source>
        <translation>Falsches Modul</translation>
    </message>
    <message>
        <source>Channel 1+2</source>
        <translation>Kanal 1+2</translation>
    </message>
    <message>
        <source>Channel 3+4</source>
        <translation>Kanal 3+4</translation>
    </message>
    <message>
        <source>Channel 5+6</source>
        <translation>Kanal 5+6</translation>
    </message>
    <message>
        <source>Channel 7+8</source>
        <translation>Kanal 7+8</translation>
    </message>
    <message>
        <source>1080i29.97</source>
        <translation>1080i29.97</translation>
    </message>
    <message>
        <source>1080i25</source>
        <translation>1080i25</translation>
    </message>
    <message>
        <source>1080p29.97</source>
        <translation>1080p29.97</translation>
    </message>
    <message>
        <source>1080p25</source>
        <translation>1080p25</translation>
    </message>
    <message>
        <source>1080p23.98</source>
        <translation>1080p23.98</translation>
    </message>
    <message>
        <source>720p59.94</source>
        <translation>720p59.94</translation>
    </message>
    <message>
        <source>1080sf23.98</source>
        <translation>1080sf23.98</translation>
    </message>
    <message>
        <source>720p50</source>
        <translation>720p50</translation>
    </message>
    <message>
        <source>720p30</source>
        <translation>720p30</translation>
    </message>
    <message>
        <source>720p25</source>
        <translation>720p25</translation>
    </message>
    <message>
        <source>720p24</source>
        <translation>720p24</translation>
    </message>
    <message>
        <source>1080p59.94a</source>
        <translation>1080p59.94a</translation>
    </message>
    <message>
        <source>1080p50a</source>
        <translation>1080p50a</translation>
    </message>
    <message>
        <source>1080i30</source>
        <translation>1080i30</translation>
    </message>
    <message>
        <source>1080p30</source>
        <translation>1080p30</translation>
    </message>
    <message>
        <source>1080p24</source>
        <translation>1080p24</translation>
    </message>
    <message>
        <source>720p60</source>
        <translation>720p60</translation>
    </message>
    <message>
        <source>1080sf24</source>
        <translation>1080sf24</translation>
    </message>
    <message>
        <source>1080p60a</source>
        <translation>1080p60a</translation>
    </message>
    <message>
        <source>1080</source>
        <translation>1080</translation>
    </message>
    <message>
        <source>720</source>
        <translation>720</translation>
    </message>
    <message>
        <source>525</source>
        <translation>525</translation>
    </message>
    <message>
        <source>625</source>
        <translation>625</translation>
    </message>
    <message>
        <source>1556</source>
        <translation>1556</translation>
    </message>
    <message>
        <source>2K1080</source>
        <translation>2K1080</translation>
    </message>
    <message>
        <source>2K1080p</source>
        <translation>2K1080p</translation>
    </message>
    <message>
        <source>2K1080i</source>
        <translation>2K1080i</translation>
    </message>
    <message>
        <source>Ch 1+2</source>
        <translation>K. 1+2</translation>
    </message>
    <message>
        <source>Ch 3+4</source>
        <translation>K. 3+4</translation>
    </message>
    <message>
        <source>Ch 5+6</source>
        <translation>K. 5+6</translation>
    </message>
    <message>
        <source>Ch 7+8</source>
        <translation>K. 7+8</translation>
    </message>
    <message>
        <source>Unknown error code</source>
        <translation>Unbekannter Fehlercode</translation>
    </message>
    <message>
        <source>The converter does not answer</source>
        <translation>Der Konverter antwortet nicht</translation>
    </message>
    <message>
        <source>The file is not a device settings file</source>
        <translation>Die Datei ist keine Geräteeinstellungsdatei</translation>
    </message>
    <message>
        <source>The file holds no settings of a %1 module</source>
        <translation>Die Datei enthält keine Einstellungen eines %1-Moduls</translation>
    </message>
    <message>
        <source>The file is not a regular file</source>
        <translation>Die Datei ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>The file is too large for a device settings file</source>
        <translation>Die Datei ist für eine Geräteeinstellungsdatei zu groß</translation>
    </message>
    <message>
        <source>The settings could not be written: %1</source>
        <translation>Die Einstellungen konnten nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Revert to &amp;Factory Settings</source>
        <translation>Auf &amp;Werkseinstellungen zurücksetzen</translation>
    </message>
    <message>
        <source>erased</source>
        <translation>gelöscht</translation>
    </message>
    <message>
        <source>%1 not written: the field is erased and nothing was entered.</source>
        <translation>%1 nicht geschrieben: Das Feld ist gelöscht, und es wurde nichts eingegeben.</translation>
    </message>
    <message>
        <source>Set Module Name failed with error %1</source>
        <translation>Modulname setzen fehlgeschlagen mit Fehler %1</translation>
    </message>
    <message>
        <source>Set Assembly ID failed with error %1</source>
        <translation>Baugruppen-ID setzen fehlgeschlagen mit Fehler %1</translation>
    </message>
    <message>
        <source>Set Serial ID failed with error %1</source>
        <translation>Seriennummer setzen fehlgeschlagen mit Fehler %1</translation>
    </message>
    <message>
        <source>Invalid value for module type ID (%1)</source>
        <translation>Ungültiger Wert für die Modultyp-ID (%1)</translation>
    </message>
    <message>
        <source>Set Module Type ID command failed with error %1</source>
        <translation>Befehl Modultyp-ID setzen fehlgeschlagen mit Fehler %1</translation>
    </message>
    <message>
        <source>Revert to Factory Settings</source>
        <translation>Auf Werkseinstellungen zurücksetzen</translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>unbenannt</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; (serial number %3)</source>
        <translation>%1 „%2“ (Seriennummer %3)</translation>
    </message>
    <message>
        <source>Settings of %1 saved to %2</source>
        <translation>Einstellungen von %1 in %2 gesichert</translation>
    </message>
    <message>
        <source>No converter connected: an empty settings file saved to %1</source>
        <translation>Kein Konverter verbunden: eine leere Einstellungsdatei in %1 gesichert</translation>
    </message>
    <message>
        <source>Settings file %1 read; no converter to write it to</source>
        <translation>Einstellungsdatei %1 gelesen; kein Konverter, in den sie geschrieben werden kann</translation>
    </message>
    <message>
        <source>Settings from %1 written to %2</source>
        <translation>Einstellungen aus %1 in %2 geschrieben</translation>
    </message>
    <message>
        <source>Settings from %1 not written: %2 did not take them</source>
        <translation>Einstellungen aus %1 nicht geschrieben: %2 hat sie nicht angenommen</translation>
    </message>
    <message>
        <source>Put the factory settings back into %1? Its present settings are lost unless they were saved.</source>
        <translation>Die Werkseinstellungen in %1 zurückschreiben? Seine jetzigen Einstellungen gehen verloren, wenn sie nicht gesichert wurden.</translation>
    </message>
    <message>
        <source>Factory settings written to %1</source>
        <translation>Werkseinstellungen in %1 geschrieben</translation>
    </message>
    <message>
        <source>Factory settings not written: %1 did not take them</source>
        <translation>Werkseinstellungen nicht geschrieben: %1 hat sie nicht angenommen</translation>
    </message>
    <message>
        <source>Why the update failed</source>
        <translation>Warum das Update scheiterte</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Board assembly number</source>
        <translation>Baugruppennummer</translation>
    </message>
    <message>
        <source>Module name</source>
        <translation>Modulname</translation>
    </message>
    <message>
        <source>%1 not written: the converter stores one byte a character, and &quot;%2&quot; cannot be stored that way. Use letters, digits and signs of Western European text.</source>
        <translation>%1 nicht geschrieben: Der Konverter speichert ein Byte je Zeichen, und „%2“ lässt sich so nicht speichern. Buchstaben, Ziffern und Zeichen westeuropäischer Schrift verwenden.</translation>
    </message>
    <message>
        <source>%1 not written: it holds a zero character, which ends the field.</source>
        <translation>%1 nicht geschrieben: Es enthält ein Nullzeichen, das das Feld beendet.</translation>
    </message>
    <message numerus="yes">
        <source>%1 not written: the converter stores at most %n characters.</source>
        <translation>
            <numerusform>%1 nicht geschrieben: Der Konverter speichert höchstens %n Zeichen.</numerusform>
            <numerusform>%1 nicht geschrieben: Der Konverter speichert höchstens %n Zeichen.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 not written: a text that begins with &quot;%2&quot; reads back as an erased field.</source>
        <translation>%1 nicht geschrieben: Ein Text, der mit „%2“ beginnt, liest sich als gelöschtes Feld.</translation>
    </message>
    <message>
        <source>The definition for LUT id=%1 does not exist; Udpate failed.</source>
        <translation>Die Definition für LUT id=%1 gibt es nicht; Update gescheitert.</translation>
    </message>
    <message>
        <source>Channel %1+%2</source>
        <translation>Kanal %1+%2</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message numerus="yes">
        <source>&lt;p&gt;Are you sure you want to update Converter firmware?&lt;p&gt;This may take up to %n minutes to complete. Do not unplug Converter during this operation.</source>
        <translation>
            <numerusform>&lt;p&gt;Soll die Firmware des Konverters wirklich aktualisiert werden?&lt;p&gt;Das kann bis zu %n Minute dauern. Den Konverter währenddessen nicht abziehen.</numerusform>
            <numerusform>&lt;p&gt;Soll die Firmware des Konverters wirklich aktualisiert werden?&lt;p&gt;Das kann bis zu %n Minuten dauern. Den Konverter währenddessen nicht abziehen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>&lt;p&gt;Your converter appears to be up to date. Update anyway?&lt;p&gt;This may take up to %n minutes to complete. Do not unplug Converter during this operation.</source>
        <translation>
            <numerusform>&lt;p&gt;Der Konverter scheint aktuell zu sein. Trotzdem aktualisieren?&lt;p&gt;Das kann bis zu %n Minute dauern. Den Konverter währenddessen nicht abziehen.</numerusform>
            <numerusform>&lt;p&gt;Der Konverter scheint aktuell zu sein. Trotzdem aktualisieren?&lt;p&gt;Das kann bis zu %n Minuten dauern. Den Konverter währenddessen nicht abziehen.</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Close the window and quit</source>
        <translation>Fenster schließen und beenden</translation>
    </message>
    <message>
        <source>Converter tabs</source>
        <translation>Konverter-Reiter</translation>
    </message>
    <message>
        <source>Picture of the converter</source>
        <translation>Bild des Konverters</translation>
    </message>
    <message>
        <source>Register %1 address</source>
        <translation>Register %1 Adresse</translation>
    </message>
    <message>
        <source>Register %1 value</source>
        <translation>Register %1 Wert</translation>
    </message>
    <message>
        <source>Write register %1</source>
        <translation>Register %1 schreiben</translation>
    </message>
    <message>
        <source>Register %1 as read</source>
        <translation>Register %1 gelesen</translation>
    </message>
    <message>
        <source>Status LED</source>
        <translation>Status-LED</translation>
    </message>
    <message>
        <source>fixed setting</source>
        <translation>feste Einstellung</translation>
    </message>
    <message>
        <source>automatic</source>
        <translation>automatisch</translation>
    </message>
    <message>
        <source>automatic, no signal</source>
        <translation>automatisch, kein Signal</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>green</source>
        <translation>grün</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rot</translation>
    </message>
    <message>
        <source>amber</source>
        <translation>gelb</translation>
    </message>
    <message>
        <source>Check Device &amp;Access...</source>
        <translation>&amp;Gerätezugriff prüfen...</translation>
    </message>
    <message>
        <source>Find out why a converter&apos;s serial port cannot be used, and how to fix it</source>
        <translation>Herausfinden, warum der serielle Port eines Konverters nicht nutzbar ist, und wie es sich beheben lässt</translation>
    </message>
    <message>
        <source>Check Device Access...</source>
        <translation>Gerätezugriff prüfen...</translation>
    </message>
    <message>
        <source>Looking for devices</source>
        <translation>Suche Geräte</translation>
    </message>
    <message>
        <source>What became of the settings</source>
        <translation>Was aus den Einstellungen wurde</translation>
    </message>
    <message>
        <source>Update message</source>
        <translation>Meldung des Updates</translation>
    </message>
</context>
<context>
    <name>MainWindowUi</name>
    <message>
        <source>Brenlo Calvane</source>
        <translation>Brenlo Calvane</translation>
    </message>
    <message>
        <source>Global status information goes here.</source>
        <translation>Hier steht die globale Statusinformation.</translation>
    </message>
    <message>
        <source>Values:</source>
        <translation>Werte:</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>00</source>
        <translation>00</translation>
    </message>
    <message>
        <source>Registers:</source>
        <translation>Register:</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>Auto Update</source>
        <translation>Auto-Update</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>Update All</source>
        <translation>Alle lesen</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>Calvane control disabled by dipswitch 1</source>
        <translation>Steuerung durch DIP-Schalter 1 gesperrt</translation>
    </message>
    <message>
        <source>&amp;Converter:</source>
        <translation>&amp;Konverter:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Pending</source>
        <translation>Ausstehend</translation>
    </message>
</context>
<context>
    <name>ReconnectThread</name>
    <message>
        <source>Connection in progress - Module reconnect FAILED!!</source>
        <translation>Verbindet - Wiederverbinden GESCHEITERT!!</translation>
    </message>
    <message>
        <source>Reconnecting...</source>
        <translation>Verbinde wieder...</translation>
    </message>
    <message>
        <source>Module update FAILED!</source>
        <translation>Modul-Update GESCHEITERT!</translation>
    </message>
    <message>
        <source>Rebooting the module...</source>
        <translation>Modul startet neu...</translation>
    </message>
    <message>
        <source>Connected to the module.</source>
        <translation>Mit dem Modul verbunden.</translation>
    </message>
</context>
<context>
    <name>SetConfigHeaderThread</name>
    <message>
        <source>Configuring the module...</source>
        <translation>Modul wird konfiguriert...</translation>
    </message>
    <message>
        <source>Module configure FAILED!</source>
        <translation>Modulkonfiguration GESCHEITERT!</translation>
    </message>
    <message>
        <source>Module configure succeeded</source>
        <translation>Modulkonfiguration erfolgreich</translation>
    </message>
</context>
<context>
    <name>TolkUi</name>
    <message>
        <source>Calvane</source>
        <translation>Calvane</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Color Space:</source>
        <translation>Farbraum:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>422 YCbCr</source>
        <translation>422 YCbCr</translation>
    </message>
    <message>
        <source>444 RGB</source>
        <translation>444 RGB</translation>
    </message>
    <message>
        <source>444 YCbCr</source>
        <translation>444 YCbCr</translation>
    </message>
    <message>
        <source>Deep Color:</source>
        <translation>Deep Color:</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>RGB Range:</source>
        <translation>RGB-Bereich:</translation>
    </message>
    <message>
        <source>SMPTE</source>
        <translation>SMPTE</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>Voll</translation>
    </message>
    <message>
        <source>Scaling:</source>
        <translation>Skalierung:</translation>
    </message>
    <message>
        <source>1:1</source>
        <translation>1:1</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skaliert</translation>
    </message>
    <message>
        <source>SD Format:</source>
        <translation>SD-Format:</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Anamorphic</source>
        <translation>Anamorph</translation>
    </message>
    <message>
        <source>Standard:</source>
        <translation>Norm:</translation>
    </message>
    <message>
        <source>1080p</source>
        <translation>1080p</translation>
    </message>
    <message>
        <source>Frame Rate:</source>
        <translation>Bildrate:</translation>
    </message>
    <message>
        <source>60/59.94</source>
        <translation>60/59.94</translation>
    </message>
    <message>
        <source>HDMI/DVI:</source>
        <translation>HDMI/DVI:</translation>
    </message>
    <message>
        <source>HDMI</source>
        <translation>HDMI</translation>
    </message>
    <message>
        <source>DVI</source>
        <translation>DVI</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>HDMI Channel:</source>
        <translation>HDMI-Kanal:</translation>
    </message>
    <message>
        <source>2 Channel</source>
        <translation>2 Kanäle</translation>
    </message>
    <message>
        <source>8 Channel</source>
        <translation>8 Kanäle</translation>
    </message>
    <message>
        <source>2 Channels</source>
        <translation>2 Kanäle</translation>
    </message>
    <message>
        <source>Analog Channel:</source>
        <translation>Analogkanal:</translation>
    </message>
    <message>
        <source>Channel 1+2</source>
        <translation>Kanal 1+2</translation>
    </message>
    <message>
        <source>Channel 3+4</source>
        <translation>Kanal 3+4</translation>
    </message>
    <message>
        <source>channel 5+6</source>
        <translation>Kanal 5+6</translation>
    </message>
    <message>
        <source>Channel 7+8</source>
        <translation>Kanal 7+8</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Installed:</source>
        <translation>Installiert:</translation>
    </message>
    <message>
        <source>0.0</source>
        <translation>0.0</translation>
    </message>
    <message>
        <source>Desired:</source>
        <translation>Gewünscht:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Update message</source>
        <translation>Update-Meldung</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Module name</source>
        <translation>Modulname</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Module type</source>
        <translation>Modultyp</translation>
    </message>
    <message>
        <source>Assembly:</source>
        <translation>Baugruppe:</translation>
    </message>
    <message>
        <source>Board assembly</source>
        <translation>Baugruppe</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Seriennr.:</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Set Name</source>
        <translation>Name setzen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Abrufen</translation>
    </message>
    <message>
        <source>Unknown Device</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>HD-SDI</source>
        <translation>HD-SDI</translation>
    </message>
    <message>
        <source>INPUT</source>
        <translation>EINGANG</translation>
    </message>
    <message>
        <source>OUT</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Model TOLK</source>
        <translation>Modell TOLK</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>1080i59.94</source>
        <translation>1080i59.94</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>Kanal 2</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>Kanal 1</translation>
    </message>
    <message>
        <source>(1920x1080)</source>
        <translation>(1920x1080)</translation>
    </message>
    <message>
        <source>Deep-Color</source>
        <translation>Deep-Color</translation>
    </message>
    <message>
        <source>SD-Anamorphic</source>
        <translation>SD-Anamorph</translation>
    </message>
</context>
<context>
    <name>UnknownUi</name>
    <message>
        <source>Calvane</source>
        <translation>Calvane</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>0.0</source>
        <translation>0.0</translation>
    </message>
    <message>
        <source>Installed:</source>
        <translation>Installiert:</translation>
    </message>
    <message>
        <source>0.1</source>
        <translation>0.1</translation>
    </message>
    <message>
        <source>Desired:</source>
        <translation>Gewünscht:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <source>Update message</source>
        <translation>Update-Meldung</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Typ:</translation>
    </message>
    <message>
        <source>Assembly:</source>
        <translation>Baugruppe:</translation>
    </message>
    <message>
        <source>Serial Number:</source>
        <translation>Seriennr.:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Assembly</source>
        <translation>Baugruppe</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Seriennr.</translation>
    </message>
    <message>
        <source>Set Name</source>
        <translation>Name setzen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Abrufen</translation>
    </message>
    <message>
        <source>Unknown Device</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
</context>
<context>
    <name>UpdateCNCAppThread</name>
    <message>
        <source>Updating CNC Application...</source>
        <translation>CNC-Anwendung wird aktualisiert...</translation>
    </message>
    <message>
        <source>Update of CNC Application FAILED!</source>
        <translation>Update der CNC-Anwendung GESCHEITERT!</translation>
    </message>
    <message>
        <source>Update of CNC Application succeeded!</source>
        <translation>Update der CNC-Anwendung erfolgreich!</translation>
    </message>
</context>
<context>
    <name>UpdateCleanupThread</name>
    <message>
        <source>Manufacturing - Power Cycle</source>
        <translation>Fertigung - Aus- und einschalten</translation>
    </message>
    <message>
        <source>Manufacturing - Update Complete</source>
        <translation>Fertigung - Update fertig</translation>
    </message>
    <message>
        <source>Update Succeeded</source>
        <translation>Update erfolgreich</translation>
    </message>
    <message>
        <source>Update Failed: Error=%1</source>
        <translation>Update gescheitert: Fehler=%1</translation>
    </message>
</context>
<context>
    <name>UpdateFPGAThread</name>
    <message>
        <source>Updating FPGA %1...</source>
        <translation>Aktualisiere FPGA %1...</translation>
    </message>
    <message>
        <source>Update of FPGA %1 FAILED!</source>
        <translation>Update von FPGA %1 GESCHEITERT!</translation>
    </message>
    <message>
        <source>Update of FPGA %1!</source>
        <translation>Update von FPGA %1!</translation>
    </message>
    <message>
        <source>Updating Lookup Table %1...</source>
        <translation>Aktualisiere Lookup-Tabelle %1...</translation>
    </message>
    <message>
        <source>Update of Lookup Table %1 FAILED!</source>
        <translation>Update von Lookup-Tabelle %1 GESCHEITERT!</translation>
    </message>
    <message>
        <source>Update of Lookup Table %1 succeeded!</source>
        <translation>Update von Lookup-Tabelle %1 erfolgreich!</translation>
    </message>
</context>
<context>
    <name>WindowUpdateGuard</name>
    <message>
        <source>Updating the firmware of converter %1</source>
        <translation>Firmware des Konverters %1 wird aktualisiert</translation>
    </message>
    <message>
        <source>Settings not written back: %1</source>
        <translation>Einstellungen nicht zurückgeschrieben: %1</translation>
    </message>
    <message>
        <source>The last update of this converter failed on %1 at step %2. Update repairs it.</source>
        <translation>Die letzte Aktualisierung dieses Konverters ist am %1 im Schritt %2 fehlgeschlagen. Aktualisieren repariert ihn.</translation>
    </message>
    <message>
        <source>The last update of this converter, begun on %1, did not finish: it stopped at step %2. Update repairs it.</source>
        <translation>Die letzte Aktualisierung dieses Konverters, begonnen am %1, wurde nicht beendet: sie hielt im Schritt %2 an. Aktualisieren repariert ihn.</translation>
    </message>
    <message>
        <source>The settings kept by the update begun on %1, which did not end well, are back: %2</source>
        <translation>Die Einstellungen, die das am %1 begonnene und nicht gut beendete Update aufbewahrt hat, sind zurück: %2</translation>
    </message>
</context>
</TS>
