// The window for a keyboard and a screen reader: one focus chain through the device list, the
// shown pane's tabs and their controls; names for every control; each area of the picture as
// one text; and the status colours' dark counterparts.
#include "mainwindow.h"

#include <QAccessible>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QTabBar>

#include "palette_colours.h"
#include "screen_pictures.h"
#include "status_area.h"

namespace {

// What a caption says about its control: "&Converter:" names the box "Converter".
QString NameFromCaption(const QString& caption)
{
    // A doubled "&&" stands for a real ampersand, so it is parked as U+0001 while the single
    // mnemonic marks are removed, and then put back as "&". Without the detour both characters
    // would go. "&Audio && Video:" becomes "Audio & Video:" here and loses its colon below.
    QString name = caption;
    name.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
            .remove(QLatin1Char('&'))
            .replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // Trimming comes first so that a colon followed by blanks is still the last character. The
    // second trim takes the blank that may stand before the colon: "Type : " becomes "Type :",
    // then "Type ", then "Type".
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

// Joins a caption that the picture splits over several labels, in the order given and with one
// blank between them: labels reading "SDI" and "In 1" give "SDI In 1". The pointers are used
// unchecked, so none may be null.
QString CaptionOf(std::initializer_list<const QLabel*> labels)
{
    QStringList words;
    for (const QLabel* label : labels)
        words << label->text();
    return words.join(QLatin1Char(' '));
}

// A pane's controls in the order a keyboard user meets them: the tab bar, each setting tab's
// boxes column by column, the Update tab, then the Info tab row by row.
QList<QWidget*> PaneFocusChain(const PaneTabs& t, const QList<QComboBox*>& settings)
{
    // The chain starts at the tab bar, not at the tab widget around it. With an empty settings
    // list, as the unknown pane has, it runs from the tab bar straight to the Update tab's fields.
    QList<QWidget*> chain{t.tabs->tabBar()};
    for (QComboBox* box : settings)
        chain << box;
    chain << t.installed << t.desired << t.update;
    chain << t.name << t.setName << t.recallName << t.type << t.setType << t.recallType << t.assembly << t.setAssembly
          << t.recallAssembly << t.serialNumber << t.setSerialNumber << t.recallSerialNumber;
    return chain;
}

// Every caption names its control (its buddy), so a screen reader says "Color Space" and not
// the box's current "Auto".
void NameControlsFromCaptions(const QWidget* root)
{
    // The search goes through all levels below root, so calling it for the window and later for
    // one pane may meet the same caption twice. A control that already has a name keeps it, which
    // makes the repeat harmless and lets a name given earlier win over the caption.
    for (QLabel* caption : root->findChildren<QLabel*>()) {
        QWidget* control = caption->buddy();
        if (control && control->accessibleName().isEmpty())
            control->setAccessibleName(NameFromCaption(caption->text()));
    }
}

using Area = StatusArea;
const Area::Joint kNext = Area::kNewPart, kLine = Area::kSameLine, kGlued = Area::kAttached;

// Adds the parts in the order listed and appends the area to the pane's set, which holds plain
// pointers and deletes nothing. The area is returned because a part with a caption of its own does
// not fit the pair list: the audio areas are created with an empty list and filled by the caller.
StatusArea* AddArea(QList<StatusArea*>& set, StatusArea* area,
                    std::initializer_list<std::pair<QLabel*, StatusArea::Joint>> parts)
{
    for (const auto& part : parts)
        area->Add(part.first, part.second);
    set.append(area);
    return area;
}

}  // namespace

// Names what exists when the window is set up; a pane's own controls are handled by
// InitPaneAccessibility. The register names are set without a check after the captions have been
// applied, so they replace a name that a caption gave to the same control.
void MainWindow::InitAccessibility()
{
    NameControlsFromCaptions(this);
    for (int column = 0; column < 6; ++column) {
        // Columns count from 0 to 5 in the code but from 1 to 6 in the spoken names: column 0 is
        // "Register 1 address".
        AddressLineEdit(column)->setAccessibleName(tr("Register %1 address").arg(column + 1));
        PokeValueLineEdit(column)->setAccessibleName(tr("Register %1 value").arg(column + 1));
        PokePushButton(column)->setAccessibleName(tr("Write register %1").arg(column + 1));
        PeekValueLabel(column)->setAccessibleName(tr("Register %1 as read").arg(column + 1));
    }
    // Sets the order without the panes. A pane's chain is later inserted directly behind the
    // device list, which moves the register strip behind it.
    InitFocusChain();
    // event() reacts to changes, so the palette the window starts with is compared once here.
    FollowPalette();
}

// Expects the pane's form to be set up already, since it reads the labels' texts and buddies. It
// is meant to run once for each pane: the InitStatusAreas functions append to the pane's list, so
// a second run would enter its areas twice.
void MainWindow::InitPaneAccessibility(int pane)
{
    NameControlsFromCaptions(PaneWidget(pane));
    PaneTabs t;
    QList<QComboBox*> settings;
    QLabel* picture = nullptr;
    // Stays null for the unknown pane, which sets no LED label; the LED step below is then
    // skipped.
    QLabel* led = nullptr;
    const char* resource = nullptr;
    switch (pane) {
    case kModuleTypeKov3G:
        t = PaneTabs::Of(mKovUi);
        settings = KovComboBoxes();
        picture = mKovUi.mImageMainLabel;
        resource = ":/images/Kova.png";
        led = mKovUi.mImageLedIconLabel;
        InitStatusAreasKov();
        break;
    case kModuleTypeKov3D:
        t = PaneTabs::Of(mKov3dUi);
        settings = Kov3dComboBoxes();
        picture = mKov3dUi.mImageMainLabel;
        resource = ":/images/Kov3Da.png";
        led = mKov3dUi.mImageLedIconLabel;
        InitStatusAreasKov3d();
        break;
    case kModuleTypeTolk:
        t = PaneTabs::Of(mTolkUi);
        settings = TolkComboBoxes();
        picture = mTolkUi.mImageMainLabel;
        resource = ":/images/Tolka.png";
        led = mTolkUi.mImageLedIconLabel;
        InitStatusAreasTolk();
        break;
    // Any type without a case of its own gets the unknown pane, the same fallback that
    // PaneStatusAreas uses. The two must agree, or the refresh below would run over another pane's
    // areas.
    default:
        t = PaneTabs::Of(mUnknownUi);
        picture = mUnknownUi.mImageMainLabel;
        resource = ":/images/Unknowna.png";
        InitStatusAreasUnknown();
        break;
    }
    t.tabs->setAccessibleName(tr("Converter tabs"));
    // The focus lands on the tab bar, the first widget of the pane's chain, so the bar needs the
    // name as well as the tab widget.
    t.tabs->tabBar()->setAccessibleName(t.tabs->accessibleName());
    // Three rows have a "Set" and a "Recall" each: the row's caption tells them apart.
    const struct
    {
        QLineEdit* field;
        QPushButton* set;
        QPushButton* recall;
    } rows[] = {{t.name, t.setName, t.recallName},
                {t.type, t.setType, t.recallType},
                {t.assembly, t.setAssembly, t.recallAssembly},
                {t.serialNumber, t.setSerialNumber, t.recallSerialNumber}};
    for (const auto& row : rows) {
        // Relies on the fields having got their names from their captions at the top of this
        // function. A field named "Type" and a button reading "Set" give "Type: Set". Passing both
        // texts to one arg call keeps a "%2" inside the first from being taken for the second
        // place.
        row.set->setAccessibleName(QStringLiteral("%1: %2").arg(row.field->accessibleName(), row.set->text()));
        row.recall->setAccessibleName(QStringLiteral("%1: %2").arg(row.field->accessibleName(), row.recall->text()));
    }
    // The forms load the 1x pictures; a high-density screen gets them drawn for its pixels.
    if (qApp->devicePixelRatio() > 1.0)
        picture->setPixmap(PictureForScreen(QString::fromLatin1(resource), picture));
    picture->setAccessibleName(tr("Picture of the converter"));
    // Gives the LED label a picture and the state name "off" before any status has arrived.
    if (led)
        SetLedPicture(led, QStringLiteral(":/images/ledoff.png"));
    // Comes after the LED has its picture and state name, so the areas start from labels that are
    // filled in.
    for (StatusArea* area : PaneStatusAreas(pane))
        area->Refresh();

    // Only the shown pane's widgets take the focus, so each pane's chain goes right after the
    // device list, ahead of the panes built before it and the register strip.
    QList<QWidget*> chain{mUi.mGlobalDeviceComboBox};
    chain += PaneFocusChain(t, settings);
    // Each call moves its second widget to just behind its first, so the list must be walked
    // forwards: for A, B, C the calls are (A, B) and then (B, C). Backwards, B would be moved away
    // from C after C had been placed behind it.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

// Goes through the register strip column by column, address, value, write button, so that one
// register is finished before the next begins. Six columns of three, the device list and the two
// update controls make 21 widgets and 20 links.
void MainWindow::InitFocusChain()
{
    QList<QWidget*> chain{mUi.mGlobalDeviceComboBox};
    for (int column = 0; column < 6; ++column)
        chain << AddressLineEdit(column) << PokeValueLineEdit(column) << PokePushButton(column);
    chain << mUi.mAutoUpdateCheckBox << mUi.mUpdateAllButton;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

// Returns the member list itself, not a copy. Ids other than the three named models share the
// unknown pane's list, and a list that has not been filled yet simply gives its callers nothing to
// loop over.
QList<StatusArea*>& MainWindow::PaneStatusAreas(int pane)
{
    return pane == kModuleTypeKov3G   ? mKovStatusAreas
           : pane == kModuleTypeKov3D ? mKov3dStatusAreas
           : pane == kModuleTypeTolk  ? mTolkStatusAreas
                                      : mUnknownStatusAreas;
}

// One function per model, each area's labels in the order the picture shows them: the
// functions share their shape, their labels are each form's own.
void MainWindow::InitStatusAreasKov()
{
    const QString ledCaption = tr("Status LED");
    {
        Ui_KovUi& ui = mKovUi;
        QWidget* pane = mUi.mKovWidget;
        QList<StatusArea*>& set = mKovStatusAreas;
        AddArea(set, new Area(CaptionOf({ui.mImageSdiIn1aLabel, ui.mImageSdiIn1bLabel}), pane),
                {{ui.mImageSdiIn1EnabledLabel, kNext}, {ui.mImageSdiIn1FormatLabel, kNext}});
        AddArea(set, new Area(CaptionOf({ui.mImageSdiIn2aLabel, ui.mImageSdiIn2bLabel}), pane),
                {{ui.mImageSdiIn2EnabledLabel, kNext}, {ui.mImageSdiIn2FormatLabel, kNext}});
        AddArea(set, new Area(ledCaption, pane), {{ui.mImageLedIconLabel, kNext}});
        // The USB status label has this same member name in the Kov, Kov3D and Tolk forms; reached
        // through ui it is this form's own.
        AddArea(set, new Area(ui.mImageUSBLabel->text(), pane), {{ui.mKov3dImageUSBStatusLabel, kNext}});
        // The form names its "HDMI" caption mImageAudioLabel and its "Audio" caption mImageHdmiOutLabel.
        AddArea(set, new Area(ui.mImageAudioLabel->text(), pane),
                {{ui.mImageHdmiProtocolLabel, kNext},
                 {ui.mImageHdmi2kCropLabel, kLine},
                 {ui.mImageHdmiOutFormatLabel, kNext},
                 {ui.mImageHdmiOutColorSpaceLabel, kNext},
                 {ui.mImageHdmiOutColorRangeLabel, kLine},
                 {ui.mImageHdmiBitDepthLabel, kNext},
                 {ui.mImageHdmiOutAudioChLabel, kNext}});
        // Right and left have a caption label each, so their parts are added one by one with that
        // text. The captions are read here once; a text changed on the form afterwards needs the
        // area built anew.
        Area* audio = AddArea(set, new Area(ui.mImageHdmiOutLabel->text(), pane), {});
        audio->Add(ui.mImageAudioRightStatusLabel, kNext, ui.mImageHdmiOutLabel_2->text());
        audio->Add(ui.mImageAudioLeftStatusLabel, kNext, ui.mImageHdmiOutLabel_3->text());
    }
}

void MainWindow::InitStatusAreasKov3d()
{
    const QString ledCaption = tr("Status LED");
    {
        Ui_Kov3dUi& ui = mKov3dUi;
        QWidget* pane = mUi.mKov3dWidget;
        QList<StatusArea*>& set = mKov3dStatusAreas;
        AddArea(set, new Area(CaptionOf({ui.mImageSdiIn1aLabel, ui.mImageSdiIn1bLabel}), pane),
                {{ui.mImageSdiIn1TransLabel, kNext},
                 {ui.mImageSdiIn1FormatLabel, kNext},
                 {ui.mImageSdiIn1IconLabel, kNext}});
        AddArea(set, new Area(CaptionOf({ui.mImageSdiIn2aLabel, ui.mImageSdiIn2bLabel}), pane),
                {{ui.mImageSdiIn2TransLabel, kNext},
                 {ui.mImageSdiIn2FormatLabel, kNext},
                 {ui.mImageSdiIn2IconLabel, kNext}});
        AddArea(set, new Area(ledCaption, pane), {{ui.mImageLedIconLabel, kNext}});
        AddArea(set, new Area(ui.mImageUSBLabel->text(), pane), {{ui.mKov3dImageUSBStatusLabel, kNext}});
        // The 3D mode is the one part here joined with kGlued, directly after the selection it
        // belongs to. The order of the list matters, because a joint says how a part follows the
        // one before it.
        AddArea(set, new Area(ui.mImageSdiOutLabel->text(), pane),
                {{ui.mImageSdiOutSelectLabel, kNext},
                 {ui.mImageSdiOut3dModeLabel, kGlued},
                 {ui.mImageSdiOutFormatLabel, kNext},
                 {ui.mImageSdiOutIconLabel, kNext},
                 {ui.mImageSdiOutIcon2Label, kNext}});
        AddArea(set, new Area(ui.mImageHdmiOutLabel->text(), pane),
                {{ui.mImageHdmiOutProtocolLabel, kNext},
                 {ui.mImageHdmiOutSelectLabel, kLine},
                 {ui.mImageHdmiOut3dModeLabel, kGlued},
                 {ui.mImageHdmiOutFormatLabel, kNext},
                 {ui.mImageHdmiOutColorSpaceLabel, kNext},
                 {ui.mImageHdmiOutColorRangeLabel, kLine},
                 {ui.mImageHdmiOutAudioChannelsLabel, kNext},
                 {ui.mImageHdmiOutIconLabel, kNext},
                 {ui.mImageHdmiOutIcon2Label, kNext}});
        Area* audio = AddArea(set, new Area(ui.mImageAudioLabel->text(), pane), {});
        audio->Add(ui.mImageAudioRightStatusLabel, kNext, ui.mImageAudioRightLabel->text());
        audio->Add(ui.mImageAudioLeftStatusLabel, kNext, ui.mImageAudioRightLabel_2->text());
    }
}

void MainWindow::InitStatusAreasTolk()
{
    const QString ledCaption = tr("Status LED");
    {
        Ui_TolkUi& ui = mTolkUi;
        QWidget* pane = mUi.mTolkWidget;
        QList<StatusArea*>& set = mTolkStatusAreas;
        AddArea(set, new Area(CaptionOf({ui.mImageSdiIn1aLabel, ui.mImageSdiIn1bLabel}), pane),
                {{ui.mImageSdiInFormatLabel, kNext}});
        // In this form the captions named In2a and In2b head the area that shows the output format
        // label, so the area is named by what they say and not by their member names.
        AddArea(set, new Area(CaptionOf({ui.mImageSdiIn2aLabel, ui.mImageSdiIn2bLabel}), pane),
                {{ui.mImageSdiOutFormatLabel, kNext}});
        AddArea(set, new Area(ledCaption, pane), {{ui.mImageLedIconLabel, kNext}});
        AddArea(set, new Area(ui.mImageUSBLabel->text(), pane), {{ui.mKov3dImageUSBStatusLabel, kNext}});
        Area* audio = AddArea(set, new Area(ui.mImageAudioLabel->text(), pane), {});
        audio->Add(ui.mImageAudioRightStatusLabel, kNext, ui.mImageRightAudioLabel->text());
        audio->Add(ui.mImageAudioLeftStatusLabel, kNext, ui.mImageLeftAudioLabel->text());
        AddArea(set, new Area(ui.mImageHdmiOutLabel->text(), pane),
                {{ui.mImageDviOutStandardLabel, kNext},
                 {ui.mImageDviOutRateLabel, kLine},
                 {ui.mImageHdmiGeometryLabel, kNext},
                 {ui.mImageHdmiScaleLabel, kLine},
                 {ui.mImageDviOutProtocolLabel, kNext},
                 {ui.mImageDviOutDeepColorLabel, kLine},
                 {ui.mImageDviOutColorSpaceLabel, kNext},
                 {ui.mImageDviOutColorRangeLabel, kLine},
                 {ui.mImageHdmiOutAudioChLabel, kNext},
                 {ui.mImageHdmiSdFormatLabel, kNext}});
    }
}

// This pane has a single area, the USB status, and no LED or signal areas.
void MainWindow::InitStatusAreasUnknown()
{
    AddArea(mUnknownStatusAreas, new Area(mUnknownUi.mImageUSBLabel->text(), mUi.mUnknownWidget),
            {{mUnknownUi.mImageUnknownUSBStatusLabel, kNext}});
}

// Covers the shown pane only. SelectDeviceUi sets mCurrentPane as its last step, after building
// and showing the pane, so a call made before that still goes to the former pane's areas.
void MainWindow::RefreshStatusAreas()
{
    for (StatusArea* area : PaneStatusAreas(mCurrentPane))
        area->Refresh();
}

void MainWindow::ShowStatus(QLabel* label, const QString& text, bool active, bool isAuto)
{
    label->setText(text);
    SetStatusColor(label, active, isAuto);
}

// A fixed setting ignores active: active true with isAuto false is still Fixed. For an automatic
// one active decides, so isAuto true with active false gives AutoInactive, described as
// "automatic, no signal".
void MainWindow::SetStatusColor(QLabel* label, bool active, bool isAuto)
{
    const StatusColour colour = !isAuto  ? StatusColour::Fixed
                                : active ? StatusColour::AutoActive
                                         : StatusColour::AutoInactive;
    // Every style sheet set polishes the label again; the refresh sets the same one each second.
    const QString style = StatusColourStyle(colour, mDarkPalette);
    // The style depends on mDarkPalette too, so after a change of palette the texts differ and the
    // next call sets the new one.
    if (label->styleSheet() != style)
        label->setStyleSheet(style);
    // The colour's meaning in words, for a screen reader and for whoever cannot tell the colours.
    const QString words = colour == StatusColour::Fixed        ? tr("fixed setting")
                          : colour == StatusColour::AutoActive ? tr("automatic")
                                                               : tr("automatic, no signal");
    // The description also stands for the tool tip: the two are written together, so one
    // comparison is enough as long as nothing else sets either of them.
    if (label->accessibleDescription() != words) {
        label->setAccessibleDescription(words);
        label->setToolTip(words);
    }
}

// Sets picture and spoken state together, taking the state from the end of the file name. A name
// that matches none of the three colours is announced as "off", so a picture for a new state needs
// its own branch here.
void MainWindow::SetLedPicture(QLabel* led, const QString& picture)
{
    led->setPixmap(PictureForScreen(picture, led));
    QString state = tr("off");
    if (picture.endsWith(QLatin1String("ledgreen.png")))
        state = tr("green");
    else if (picture.endsWith(QLatin1String("ledred.png")))
        state = tr("red");
    else if (picture.endsWith(QLatin1String("ledamber.png")))
        state = tr("amber");
    led->setAccessibleName(state);
}

bool MainWindow::event(QEvent* event)
{
    // The base class's answer is kept and returned unchanged; following the palette does not alter
    // whether the event counts as handled.
    const bool handled = QMainWindow::event(event);
    // A palette set on the window, the application's (a desktop switching between its light
    // and dark theme) or the platform theme's: the palette has been resolved by now.
    switch (event->type()) {
    // One switch of theme may send more than one of these. FollowPalette compares with the stored
    // state, so the repeats cost nothing.
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ThemeChange:
        FollowPalette();
        break;
    default:
        break;
    }
    return handled;
}

// Acts only when the palette crosses between light and dark; a change from one dark palette to
// another leaves the styles as they are.
void MainWindow::FollowPalette()
{
    const bool dark = IsDarkPalette(palette());
    if (dark == mDarkPalette)
        return;
    // Stored before the styles are applied: a palette event raised while they are being set then
    // finds the flag up to date and returns at once, instead of starting the work again.
    mDarkPalette = dark;
    ApplyPaletteStyles(this, dark);
}
