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
    QString name = caption;
    name.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
            .remove(QLatin1Char('&'))
            .replace(QLatin1Char('\x01'), QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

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
    QList<QWidget*> chain{t.tabs->tabBar()};
    for (QComboBox* box : settings)
        chain << box;
    chain << t.installed << t.desired << t.update;
    chain << t.name << t.setName << t.recallName << t.type << t.setType << t.recallType << t.assembly << t.setAssembly
          << t.recallAssembly << t.serialNumber << t.setSerialNumber << t.recallSerialNumber;
    return chain;
}

}  // namespace

void MainWindow::InitAccessibility()
{
    // Every caption names its control (its buddy), so a screen reader says "Color Space" and
    // not the box's current "Auto".
    for (QLabel* caption : findChildren<QLabel*>()) {
        QWidget* control = caption->buddy();
        if (control && control->accessibleName().isEmpty())
            control->setAccessibleName(NameFromCaption(caption->text()));
    }
    const QList<PaneTabs> panes{PaneTabs::Of(mKov3dUi), PaneTabs::Of(mTolkUi), PaneTabs::Of(mKovUi),
                                PaneTabs::Of(mUnknownUi)};
    for (const PaneTabs& t : panes) {
        t.tabs->setAccessibleName(tr("Converter tabs"));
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
            row.set->setAccessibleName(QStringLiteral("%1: %2").arg(row.field->accessibleName(), row.set->text()));
            row.recall->setAccessibleName(
                    QStringLiteral("%1: %2").arg(row.field->accessibleName(), row.recall->text()));
        }
    }
    // The forms load the 1x pictures; a high-density screen gets them drawn for its pixels.
    const std::pair<QLabel*, const char*> pictures[] = {{mKovUi.mImageMainLabel, ":/images/Kova.png"},
                                                        {mKov3dUi.mImageMainLabel, ":/images/Kov3Da.png"},
                                                        {mTolkUi.mImageMainLabel, ":/images/Tolka.png"},
                                                        {mUnknownUi.mImageMainLabel, ":/images/Unknowna.png"}};
    for (const auto& [label, resource] : pictures) {
        if (qApp->devicePixelRatio() > 1.0)
            label->setPixmap(PictureForScreen(QString::fromLatin1(resource), label));
        label->setAccessibleName(tr("Picture of the converter"));
    }
    for (int column = 0; column < 6; ++column) {
        AddressLineEdit(column)->setAccessibleName(tr("Register %1 address").arg(column + 1));
        PokeValueLineEdit(column)->setAccessibleName(tr("Register %1 value").arg(column + 1));
        PokePushButton(column)->setAccessibleName(tr("Write register %1").arg(column + 1));
        PeekValueLabel(column)->setAccessibleName(tr("Register %1 as read").arg(column + 1));
    }
    for (QLabel* led : {mKovUi.mImageLedIconLabel, mKov3dUi.mImageLedIconLabel, mTolkUi.mImageLedIconLabel})
        SetLedPicture(led, QStringLiteral(":/images/ledoff.png"));

    InitStatusAreas();
    InitFocusChain();
    FollowPalette();
}

void MainWindow::InitFocusChain()
{
    QList<QWidget*> chain{mUi.mGlobalDeviceComboBox};
    // Only the shown pane's widgets are on screen, so one chain serves every pane.
    chain += PaneFocusChain(PaneTabs::Of(mKov3dUi), Kov3dComboBoxes());
    chain += PaneFocusChain(PaneTabs::Of(mTolkUi), TolkComboBoxes());
    chain += PaneFocusChain(PaneTabs::Of(mKovUi), KovComboBoxes());
    chain += PaneFocusChain(PaneTabs::Of(mUnknownUi), {});
    for (int column = 0; column < 6; ++column)
        chain << AddressLineEdit(column) << PokeValueLineEdit(column) << PokePushButton(column);
    chain << mUi.mAutoUpdateCheckBox << mUi.mUpdateAllButton;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

void MainWindow::InitStatusAreas()
{
    using Area = StatusArea;
    const auto add = [](QList<StatusArea*>& set, StatusArea* area,
                        std::initializer_list<std::pair<QLabel*, StatusArea::Joint>> parts) {
        for (const auto& part : parts)
            area->Add(part.first, part.second);
        set.append(area);
        return area;
    };
    const Area::Joint next = Area::kNewPart, line = Area::kSameLine, glued = Area::kAttached;
    const QString ledCaption = tr("Status LED");

    {
        Ui_KovUi& ui = mKovUi;
        QWidget* pane = mUi.mKovWidget;
        QList<StatusArea*>& set = mKovStatusAreas;
        add(set, new Area(CaptionOf({ui.mImageSdiIn1aLabel, ui.mImageSdiIn1bLabel}), pane),
            {{ui.mImageSdiIn1EnabledLabel, next}, {ui.mImageSdiIn1FormatLabel, next}});
        add(set, new Area(CaptionOf({ui.mImageSdiIn2aLabel, ui.mImageSdiIn2bLabel}), pane),
            {{ui.mImageSdiIn2EnabledLabel, next}, {ui.mImageSdiIn2FormatLabel, next}});
        add(set, new Area(ledCaption, pane), {{ui.mImageLedIconLabel, next}});
        add(set, new Area(ui.mImageUSBLabel->text(), pane), {{ui.mKov3dImageUSBStatusLabel, next}});
        // The form names its "HDMI" caption mImageAudioLabel and its "Audio" caption mImageHdmiOutLabel.
        add(set, new Area(ui.mImageAudioLabel->text(), pane),
            {{ui.mImageHdmiProtocolLabel, next},
             {ui.mImageHdmi2kCropLabel, line},
             {ui.mImageHdmiOutFormatLabel, next},
             {ui.mImageHdmiOutColorSpaceLabel, next},
             {ui.mImageHdmiOutColorRangeLabel, line},
             {ui.mImageHdmiBitDepthLabel, next},
             {ui.mImageHdmiOutAudioChLabel, next}});
        Area* audio = add(set, new Area(ui.mImageHdmiOutLabel->text(), pane), {});
        audio->Add(ui.mImageAudioRightStatusLabel, next, ui.mImageHdmiOutLabel_2->text());
        audio->Add(ui.mImageAudioLeftStatusLabel, next, ui.mImageHdmiOutLabel_3->text());
    }
    {
        Ui_Kov3dUi& ui = mKov3dUi;
        QWidget* pane = mUi.mKov3dWidget;
        QList<StatusArea*>& set = mKov3dStatusAreas;
        add(set, new Area(CaptionOf({ui.mImageSdiIn1aLabel, ui.mImageSdiIn1bLabel}), pane),
            {{ui.mImageSdiIn1TransLabel, next}, {ui.mImageSdiIn1FormatLabel, next}, {ui.mImageSdiIn1IconLabel, next}});
        add(set, new Area(CaptionOf({ui.mImageSdiIn2aLabel, ui.mImageSdiIn2bLabel}), pane),
            {{ui.mImageSdiIn2TransLabel, next}, {ui.mImageSdiIn2FormatLabel, next}, {ui.mImageSdiIn2IconLabel, next}});
        add(set, new Area(ledCaption, pane), {{ui.mImageLedIconLabel, next}});
        add(set, new Area(ui.mImageUSBLabel->text(), pane), {{ui.mKov3dImageUSBStatusLabel, next}});
        add(set, new Area(ui.mImageSdiOutLabel->text(), pane),
            {{ui.mImageSdiOutSelectLabel, next},
             {ui.mImageSdiOut3dModeLabel, glued},
             {ui.mImageSdiOutFormatLabel, next},
             {ui.mImageSdiOutIconLabel, next},
             {ui.mImageSdiOutIcon2Label, next}});
        add(set, new Area(ui.mImageHdmiOutLabel->text(), pane),
            {{ui.mImageHdmiOutProtocolLabel, next},
             {ui.mImageHdmiOutSelectLabel, line},
             {ui.mImageHdmiOut3dModeLabel, glued},
             {ui.mImageHdmiOutFormatLabel, next},
             {ui.mImageHdmiOutColorSpaceLabel, next},
             {ui.mImageHdmiOutColorRangeLabel, line},
             {ui.mImageHdmiOutAudioChannelsLabel, next},
             {ui.mImageHdmiOutIconLabel, next},
             {ui.mImageHdmiOutIcon2Label, next}});
        Area* audio = add(set, new Area(ui.mImageAudioLabel->text(), pane), {});
        audio->Add(ui.mImageAudioRightStatusLabel, next, ui.mImageAudioRightLabel->text());
        audio->Add(ui.mImageAudioLeftStatusLabel, next, ui.mImageAudioRightLabel_2->text());
    }
    {
        Ui_TolkUi& ui = mTolkUi;
        QWidget* pane = mUi.mTolkWidget;
        QList<StatusArea*>& set = mTolkStatusAreas;
        add(set, new Area(CaptionOf({ui.mImageSdiIn1aLabel, ui.mImageSdiIn1bLabel}), pane),
            {{ui.mImageSdiInFormatLabel, next}});
        add(set, new Area(CaptionOf({ui.mImageSdiIn2aLabel, ui.mImageSdiIn2bLabel}), pane),
            {{ui.mImageSdiOutFormatLabel, next}});
        add(set, new Area(ledCaption, pane), {{ui.mImageLedIconLabel, next}});
        add(set, new Area(ui.mImageUSBLabel->text(), pane), {{ui.mKov3dImageUSBStatusLabel, next}});
        Area* audio = add(set, new Area(ui.mImageAudioLabel->text(), pane), {});
        audio->Add(ui.mImageAudioRightStatusLabel, next, ui.mImageRightAudioLabel->text());
        audio->Add(ui.mImageAudioLeftStatusLabel, next, ui.mImageLeftAudioLabel->text());
        add(set, new Area(ui.mImageHdmiOutLabel->text(), pane),
            {{ui.mImageDviOutStandardLabel, next},
             {ui.mImageDviOutRateLabel, line},
             {ui.mImageHdmiGeometryLabel, next},
             {ui.mImageHdmiScaleLabel, line},
             {ui.mImageDviOutProtocolLabel, next},
             {ui.mImageDviOutDeepColorLabel, line},
             {ui.mImageDviOutColorSpaceLabel, next},
             {ui.mImageDviOutColorRangeLabel, line},
             {ui.mImageHdmiOutAudioChLabel, next},
             {ui.mImageHdmiSdFormatLabel, next}});
    }
    add(mUnknownStatusAreas, new Area(mUnknownUi.mImageUSBLabel->text(), mUi.mUnknownWidget),
        {{mUnknownUi.mImageUnknownUSBStatusLabel, next}});

    for (QList<StatusArea*>* set : {&mKovStatusAreas, &mKov3dStatusAreas, &mTolkStatusAreas, &mUnknownStatusAreas})
        for (StatusArea* area : *set)
            area->Refresh();
}

void MainWindow::RefreshStatusAreas()
{
    const QList<StatusArea*>& set = mCurrentPane == kModuleTypeKov3G   ? mKovStatusAreas
                                    : mCurrentPane == kModuleTypeKov3D ? mKov3dStatusAreas
                                    : mCurrentPane == kModuleTypeTolk  ? mTolkStatusAreas
                                                                       : mUnknownStatusAreas;
    for (StatusArea* area : set)
        area->Refresh();
}

void MainWindow::ShowStatus(QLabel* label, const QString& text, bool active, bool isAuto)
{
    label->setText(text);
    SetStatusColor(label, active, isAuto);
}

void MainWindow::SetStatusColor(QLabel* label, bool active, bool isAuto)
{
    const StatusColour colour = !isAuto  ? StatusColour::Fixed
                                : active ? StatusColour::AutoActive
                                         : StatusColour::AutoInactive;
    // Every style sheet set polishes the label again; the refresh sets the same one each second.
    const QString style = StatusColourStyle(colour, mDarkPalette);
    if (label->styleSheet() != style)
        label->setStyleSheet(style);
    // The colour's meaning in words, for a screen reader and for whoever cannot tell the colours.
    const QString words = colour == StatusColour::Fixed        ? tr("fixed setting")
                          : colour == StatusColour::AutoActive ? tr("automatic")
                                                               : tr("automatic, no signal");
    if (label->accessibleDescription() != words) {
        label->setAccessibleDescription(words);
        label->setToolTip(words);
    }
}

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

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        FollowPalette();
}

void MainWindow::FollowPalette()
{
    const bool dark = IsDarkPalette(palette());
    if (dark == mDarkPalette)
        return;
    mDarkPalette = dark;
    ApplyPaletteStyles(this, dark);
}
