// The three converter pane forms and the image collection, checked as built: the window
// code addresses every widget by name and fills only some combo boxes itself, so a renamed
// widget, a retyped combo item or a point-sized font breaks the panes without a compile error.
#include <QComboBox>
#include <QDirIterator>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

#include "ui_kov.h"
#include "ui_kov3d.h"
#include "ui_tolk.h"

namespace {

using FormBuilder = std::function<std::unique_ptr<QWidget>()>;

// Makes one pane under a new, parentless widget that the caller owns. The form object goes away on
// return, but the widgets setupUi made are children of the top widget and live until that is
// destroyed. Tests must therefore keep the returned pointer for as long as they use any widget
// found in it.
template <class Form>
std::unique_ptr<QWidget> Build()
{
    auto top = std::make_unique<QWidget>();
    Form form;
    form.setupUi(top.get());
    // Styles normally settle fonts and palettes when a widget is first shown. These panes are
    // never shown, so the polishing is asked for here, before any test measures text.
    top->ensurePolished();
    return top;
}

// Maps a form's object name to the function that builds it; the same names serve as row values in
// the data functions. Each call of a builder gives a fresh pane, so no test sees another's
// changes. A name that is not in the map yields an empty function, and calling that throws, so a
// new form has to be entered here before rows can name it.
const QMap<QString, FormBuilder>& Builders()
{
    // Holds only functions, not panes: creating a widget needs the application object, and here
    // that happens only when a test calls the builder.
    static const QMap<QString, FormBuilder> builders = {
            {"KovUi", Build<Ui_KovUi>},
            {"Kov3dUi", Build<Ui_Kov3dUi>},
            {"TolkUi", Build<Ui_TolkUi>},
    };
    return builders;
}

// Widgets every model pane shares: the window's update and info code takes them by name.
const QStringList kSharedWidgets = {
        "QTabWidget:mGroupBox",
        "QLabel:mImageMainLabel",
        "QLabel:mImageSerialNumberLabel",
        "QLabel:mImageLedIconLabel",
        "QLabel:mKov3dImageUSBStatusLabel",
        "QLabel:mImageUSBLabel",
        "QLineEdit:mUpdateCurrVersionLineEdit",
        "QLineEdit:mUpdateNewVersionLineEdit",
        "QProgressBar:mUpdateProgressProgressBar",
        "QPushButton:mUpdatePushButton",
        "QLabel:mUpdateProgressMessageLabel",
        "QLabel:mUpdateProgressLabel",
        "QLineEdit:mInfoNameLineEdit",
        "QLineEdit:mInfoTypeLineEdit",
        "QLineEdit:mInfoAssemblyLineEdit",
        "QLineEdit:mInfoSnLineEdit",
        "QPushButton:mInfoSetNamePushButton",
        "QPushButton:mInfoSetTypePushButton",
        "QPushButton:mInfoSetAssemblyPushButton",
        "QPushButton:mInfoSetSnPushButton",
        "QPushButton:mInfoRecallNamePushButton",
        "QPushButton:mInfoRecallTypePushButton",
        "QPushButton:mInfoRecallAssemblyPushButton",
        "QPushButton:mInfoRecallSnPushButton",
};

// Puts the class in front of each name in the form widgets() takes apart again: "QLabel" with
// "mVideoSdiInLabel" gives "QLabel:mVideoSdiInLabel".
QStringList Prefixed(const char* cls, const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << QString("%1:%2").arg(QLatin1String(cls), n);
    return out;
}

// Status labels the status displays write; the form's texts are samples and must not show
// before the first status update.
const QMap<QString, QStringList>& StatusLabels()
{
    // Used twice: widgets_data demands that each of these labels exists, and
    // pictureAndStatusAtBuild demands that each is hidden in a new pane. A label that gets its
    // text from the first status update belongs in its form's list, or its sample text may show
    // without a test noticing.
    static const QMap<QString, QStringList> labels = {
            {"KovUi",
             {"mImageSdiIn1EnabledLabel",        "mImageSdiIn1FormatLabel",      "mImageSdiIn2EnabledLabel",
              "mImageSdiIn2FormatLabel",         "mImageHdmiProtocolLabel",      "mImageHdmi2kCropLabel",
              "mImageHdmiOutFormatLabel",        "mImageHdmiOutColorSpaceLabel", "mImageHdmiOutColorRangeLabel",
              "mImageHdmiBitDepthLabel",         "mImageHdmiOutAudioChLabel",    "mImageAudioRightStatusLabel",
              "mImageAudioLeftStatusLabel",      "mInputColorSpaceStatusLabel",  "mInputBitDepthStatusLabel",
              "mVideoHdmiColorRangeStatusLabel", "mInputVideoFormatStatusLabel", "mInput3gbModeStatusLabel",
              "mOutputColorSpaceStatusLabel",    "mOutputBitDepthStatusLabel",   "mOutputColorRangeStatusLabel",
              "mOutputProtocolStatusLabel",      "mOutput2xHDStatusLabel",       "mOutput2kCenterCutStatusLabel",
              "mOutputAnalogAudioStatusLabel",   "mOutputHdmiAudioStatusLabel"}},
            {"Kov3dUi",
             {"mImageSdiIn1IconLabel",           "mImageSdiIn2IconLabel",           "mImageSdiIn1TransLabel",
              "mImageSdiIn1FormatLabel",         "mImageSdiIn2TransLabel",          "mImageSdiIn2FormatLabel",
              "mImageSdiOutIconLabel",           "mImageSdiOutIcon2Label",          "mImageSdiOutSelectLabel",
              "mImageSdiOut3dModeLabel",         "mImageSdiOutFormatLabel",         "mImageHdmiOutIconLabel",
              "mImageHdmiOutIcon2Label",         "mImageHdmiOutProtocolLabel",      "mImageHdmiOutSelectLabel",
              "mImageHdmiOut3dModeLabel",        "mImageHdmiOutFormatLabel",        "mImageHdmiOutColorSpaceLabel",
              "mImageHdmiOutColorRangeLabel",    "mImageHdmiOutAudioChannelsLabel", "mImageAudioRightStatusLabel",
              "mImageAudioLeftStatusLabel",      "mVideoSdiInSelectStatusLabel",    "mVideoLeftFlipStatusLabel",
              "mVideoRightFlipStatusLabel",      "mVideo3dModeStatusLabel",         "mVideoHdmiProtocolStatusLabel",
              "mVideoHdmiColorSpaceStatusLabel", "mVideoHdmiColorRangeStatusLabel", "mAudioSelectStatusLabel",
              "mAudioAnalogStatusLabel"}},
            {"TolkUi",
             {"mImageSdiInFormatLabel",     "mImageSdiOutFormatLabel",      "mImageAudioRightStatusLabel",
              "mImageAudioLeftStatusLabel", "mImageDviOutStandardLabel",    "mImageDviOutRateLabel",
              "mImageHdmiGeometryLabel",    "mImageHdmiScaleLabel",         "mImageDviOutProtocolLabel",
              "mImageDviOutDeepColorLabel", "mImageDviOutColorSpaceLabel",  "mImageDviOutColorRangeLabel",
              "mImageHdmiOutAudioChLabel",  "mImageHdmiSdFormatLabel",      "mVideoColorSpaceStatusLabel",
              "mVideoDeepColorStatusLabel", "mVideoColorRangeStatusLabel",  "mVideoScalingStatusLabel",
              "mVideoSDFormatStatusLabel",  "mVideoStandardStatusLabel",    "mVideoFrameRateStatusLabel",
              "mVideoProtocolStatusLabel",  "mVideoHdmiChannelStatusLabel", "mVideoAnalogChannelStatusLabel"}},
    };
    return labels;
}

// The end of the tab order that the three forms have in common. focusOrder_data puts each form's
// combo boxes before it, so the tab widget comes right after the last combo box, followed by the
// update fields and then the info fields.
const QStringList kFocusTail = {"mGroupBox",
                                "mUpdateCurrVersionLineEdit",
                                "mUpdateNewVersionLineEdit",
                                "mUpdatePushButton",
                                "mInfoNameLineEdit",
                                "mInfoTypeLineEdit",
                                "mInfoAssemblyLineEdit",
                                "mInfoSnLineEdit",
                                "mInfoSetNamePushButton"};

}  // namespace

// QtTest pairs each test with the function of the same name ending in _data and runs it once per
// row. Every test that looks at a form builds its own from the row's form name, so rows do not
// depend on one another or on their order.
class TestPaneForms : public QObject
{
    Q_OBJECT

private slots:
    void images_data();
    void images();
    void collectionHoldsOnlyTheListedImages();

    void widgets_data();
    void widgets();
    void comboItems_data();
    void comboItems();
    void tabs_data();
    void tabs();
    void focusOrder_data();
    void focusOrder();
    void overlayGeometry_data();
    void overlayGeometry();
    void fixedTexts_data();
    void fixedTexts();
    void pictureAndStatusAtBuild_data();
    void pictureAndStatusAtBuild();
    void textFitsAtPixelSizes_data();
    void textFitsAtPixelSizes();
};

// File name, width and height of each picture in normal size. Both image tests read this table:
// images() goes from the table to the collection and collectionHoldsOnlyTheListedImages() goes the
// other way. A new picture therefore needs an entry here and two files, the plain one and one with
// "@2x" in its name and twice the width and height.
static const QList<std::tuple<const char*, int, int>>& ImageTable()
{
    static const QList<std::tuple<const char*, int, int>> table = {
            {"Kova.png", 441, 294},
            {"Kov3Da.png", 441, 294},
            {"Tolka.png", 441, 294},
            {"Unknowna.png", 441, 294},
            {"ledoff.png", 10, 13},
            {"ledgreen.png", 10, 13},
            {"ledamber.png", 10, 13},
            {"ledred.png", 10, 13},
            {"Left.png", 56, 32},
            {"LeftNone.png", 56, 32},
            {"LeftFlipHorizontal.png", 56, 32},
            {"LeftFlipHorizontalNone.png", 56, 32},
            {"LeftFlipVertical.png", 56, 32},
            {"LeftFlipVerticalNone.png", 56, 32},
            {"LeftFlipHorzVert.png", 56, 32},
            {"LeftFlipHorzVertNone.png", 56, 32},
            {"Right.png", 56, 32},
            {"RightNone.png", 56, 32},
            {"RightFlipHorizontal.png", 56, 32},
            {"RightFlipHorizontalNone.png", 56, 32},
            {"RightFlipVertical.png", 56, 32},
            {"RightFlipVerticalNone.png", 56, 32},
            {"RightFlipHorzVert.png", 56, 32},
            {"RightFlipHorzVertNone.png", 56, 32},
            {"3dSideBySide.png", 56, 32},
            {"3dTopBottom.png", 56, 32},
            {"3dFramePacked.png", 56, 32},
            {"Auto.png", 247, 194},
    };
    return table;
}

void TestPaneForms::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    for (const auto& [name, w, h] : ImageTable()) {
        QTest::newRow(name) << QString(":/images/%1").arg(QLatin1String(name)) << QSize(w, h);
        // Each has its rendering for screens of twice the pixels.
        const QString large = QString::fromLatin1(name).replace(QLatin1String(".png"), QLatin1String("@2x.png"));
        // The tag comes from a temporary string; newRow keeps its own copy, so the temporary may
        // end with the statement.
        QTest::newRow(qPrintable(large)) << ":/images/" + large << QSize(2 * w, 2 * h);
    }
}

void TestPaneForms::images()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    // size() counts pixels, so a large rendering has to measure the full double size, 882 x 588
    // for a pane picture.
    QCOMPARE(image.size(), size);
    // The pictures sit on the window's own background; an opaque corner would show as a box.
    if (size == QSize(441, 294) || size == QSize(882, 588))
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

// Compares complete lists, so a file missing from the collection fails, and so does a file nobody
// entered in ImageTable, such as a picture left behind after a rename.
void TestPaneForms::collectionHoldsOnlyTheListedImages()
{
    QStringList expected;
    for (const auto& row : ImageTable()) {
        const QString name = QString(":/images/%1").arg(QLatin1String(std::get<0>(row)));
        // replace() changes the string it is called on, so it works on a copy and the plain name
        // stays as it was.
        expected << name << QString(name).replace(QLatin1String(".png"), QLatin1String("@2x.png"));
    }
    QStringList found;
    // Without the Subdirectories flag the iterator stays at the top level of the collection, which
    // is where the table's paths point.
    QDirIterator it(":/images");
    while (it.hasNext())
        found << it.next();
    // The iterator's order has nothing to do with the table's, so both lists are sorted before
    // they are compared.
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

// Each row is one long list: the shared widgets, the form's combo boxes, their captions and the
// status labels. They are joined here so that widgets() needs a single loop, and an entry is
// always "class:name". Names are looked up exactly as spelled, so an entry and the form have to
// change together.
void TestPaneForms::widgets_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("widgets");

    QTest::newRow("KovUi")
            << "KovUi"
            << kSharedWidgets +
                       Prefixed("QComboBox",
                                {"mInputColorSpaceComboBox", "mInputBitDepthComboBox", "mInputColorRangeComboBox",
                                 "mInputVideoFormatComboBox", "mInput3gbModeComboBox", "mOutputColorSpaceComboBox",
                                 "mOutputBitDepthComboBox", "mOutputColorRangeComboBox", "mOutputProtocolComboBox",
                                 "mOutput2xHDComboBox", "mOutput2kCenterCutComboBox", "mOutputAnalogAudioComboBox",
                                 "mOutputHdmiAudioComboBox"}) +
                       Prefixed("QLabel", {"mInputColorSpaceLabel", "mInputBitDepthLabel", "mInputColorRangeLabel",
                                           "mInputVideoFormatLabel", "mInput3gbModeLabel", "mOutputColorSpaceLabel",
                                           "mOutputBitDepthLabel", "mOutputColorRangeLabel", "mOutputProtocolLabel",
                                           "mOutput2xHDLabel", "mOutput2kCenterCutLabel", "mOutputAnalogAudioLabel",
                                           "mOutputHdmiAudioLabel"}) +
                       Prefixed("QLabel", StatusLabels()["KovUi"]);
    // This form has eleven captions for nine combo boxes, as mVideoSdiInLabel and mVideoHdmiLabel
    // belong to no single box. Names do not always pair up either: the box
    // mAudioHdmiSelectComboBox goes with mAudioSelectLabel. That is why captions are listed and
    // not derived from the boxes.
    QTest::newRow("Kov3dUi")
            << "Kov3dUi"
            << kSharedWidgets +
                       Prefixed("QComboBox",
                                {"mVideoSdiInSelectComboBox", "mVideoLeftFlipComboBox", "mVideoRightFlipComboBox",
                                 "mVideo3dModeComboBox", "mVideoHdmiProtocolComboBox", "mVideoHdmiColorSpaceComboBox",
                                 "mVideoHdmiColorRangeComboBox", "mAudioHdmiSelectComboBox",
                                 "mAudioAnalogSelectComboBox"}) +
                       Prefixed("QLabel", {"mVideoSdiInLabel", "mVideoHdmiLabel", "mVideoSdiInSelectLabel",
                                           "mVideoLeftFlipLabel", "mVideoRightFlipLabel", "mVideo3dModeLabel",
                                           "mVideoHdmiProtocolLabel", "mVideoHdmiColorSpaceLabel",
                                           "mVideoHdmiColorRangeLabel", "mAudioSelectLabel", "mAudioAnalogLabel"}) +
                       Prefixed("QLabel", StatusLabels()["Kov3dUi"]);
    // The settings captions of this form are listed apart from the labels that StatusLabels adds.
    // Both sets use similar names, for example mVideoScalingLabel for the caption and
    // mVideoScalingStatusLabel for the value shown.
    QTest::newRow("TolkUi") << "TolkUi"
                            << kSharedWidgets +
                                       Prefixed("QComboBox",
                                                {"mVideoColorSpaceComboBox", "mVideoDeepColorComboBox",
                                                 "mVideoColorRangeComboBox", "mVideoScalingComboBox",
                                                 "mVideoSDFormatComboBox", "mVideoStandardComboBox",
                                                 "mVideoFrameRateComboBox", "mVideoProtocolComboBox",
                                                 "mAudioHdmiChannelComboBox", "mAudioAnalogChannelComboBox"}) +
                                       Prefixed("QLabel",
                                                {"mVideoColorSpaceLabel", "mVideoDeepColorLabel",
                                                 "mVideoColorRangeLabel", "mVideoScalingLabel", "mVideoSDFormatLabel",
                                                 "mVideoStandardlLabel", "mVideoFrameRateLabel", "mVideoProtocolLabel",
                                                 "mAudioHdmiChannelLabel", "mAudioAnalogChannelLabel"}) +
                                       Prefixed("QLabel", StatusLabels()["TolkUi"]);
}

// Builds the form and checks its own name, size and title, then every listed widget. The group box
// of overlayGeometry starts at 277 and is 193 high, so it ends exactly at the height of 470 asked
// for here; a change to one of these numbers affects the other.
void TestPaneForms::widgets()
{
    QFETCH(QString, form);
    QFETCH(QStringList, widgets);
    auto top = Builders()[form]();
    QCOMPARE(top->objectName(), form);
    QCOMPARE(top->size(), QSize(709, 470));
    QCOMPARE(top->windowTitle(), QString("Calvane"));
    for (const QString& entry : widgets) {
        // "QLabel:mImageUSBLabel" splits into the class before the colon and, with no end given to
        // section(), everything after it as the name.
        const QString cls = entry.section(':', 0, 0);
        const QString name = entry.section(':', 1);
        // Asks for all widgets of the name and wants exactly one. findChild would quietly return
        // one of two equal names, and the window could then write to a widget other than the one
        // meant.
        const QList<QWidget*> hits = top->findChildren<QWidget*>(name);
        QVERIFY2(hits.size() == 1, qPrintable(QString("%1: %2 found %3 times").arg(form, name).arg(hits.size())));
        // inherits() also accepts a class derived from the listed one, so a form may use a
        // subclass of QLabel and still pass.
        QVERIFY2(hits.first()->inherits(qPrintable(cls)), qPrintable(QString("%1 is not a %2").arg(name, cls)));
    }
}

// Items are compared in order and character by character. The trailing spaces in "SDI 2 " and
// "Auto " and the small letter in "channel 5+6" are thus part of the expectation; tidying them in
// one place only makes the row fail.
void TestPaneForms::comboItems_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QStringList>("items");

    const QStringList autoHdmiDvi = {"Auto", "HDMI", "DVI"};
    const QStringList hdmiAudio = {"Auto", "2 Channel", "8 Channel"};
    const QStringList flips = {"None", "Horizontal", "Vertical", "Horiz/Vert"};
    // A plain table keeps form, box and items on one line each. Lists used by several boxes, such
    // as the two flips, are named above so that the boxes cannot drift apart.
    const struct
    {
        const char* form;
        const char* combo;
        QStringList items;
    } rows[] = {
            {"KovUi", "mInputColorSpaceComboBox", {"Auto", "YCbCr", "RGB", "XYZ"}},
            // the window adds these items with their values as item data; items in the form would be doubled
            {"KovUi", "mInputBitDepthComboBox", {}},
            {"KovUi", "mInputColorRangeComboBox", {"SMPTE", "Full"}},
            {"KovUi", "mInputVideoFormatComboBox", {"Auto", "Progressive", "Interlaced", "PsF"}},
            {"KovUi", "mInput3gbModeComboBox", {"Auto", "Dual Link", "2xHD"}},
            {"KovUi", "mOutputColorSpaceComboBox", {"Auto", "422 YCbCr", "444 RGB", "444 YCbCr"}},
            {"KovUi", "mOutputBitDepthComboBox", {"Auto", "24 Bit", "20/30 Bit", "36 Bit"}},
            {"KovUi", "mOutputColorRangeComboBox", {"Auto", "SMPTE", "Full"}},
            {"KovUi", "mOutputProtocolComboBox", autoHdmiDvi},
            {"KovUi", "mOutput2xHDComboBox", {"Channel 1", "Channel 2"}},
            {"KovUi", "mOutput2kCenterCutComboBox", {"Off", "On"}},
            {"KovUi", "mOutputAnalogAudioComboBox", {"Ch 1+2", "Ch 3+4", "Ch 5+6", "Ch 7+8"}},
            {"KovUi", "mOutputHdmiAudioComboBox", hdmiAudio},
            {"Kov3dUi", "mVideoSdiInSelectComboBox", {"Auto", "SDI 1", "SDI 2 ", "3D SDI 1+2"}},
            {"Kov3dUi", "mVideoLeftFlipComboBox", flips},
            {"Kov3dUi", "mVideoRightFlipComboBox", flips},
            {"Kov3dUi", "mVideo3dModeComboBox", {"Auto ", "Side by Side", "Top Bottom", "Frame Packed"}},
            {"Kov3dUi", "mVideoHdmiProtocolComboBox", autoHdmiDvi},
            {"Kov3dUi", "mVideoHdmiColorSpaceComboBox", {"Auto", "RGB 8Bit", "RGB 10Bit", "YCbCr 10Bit"}},
            {"Kov3dUi", "mVideoHdmiColorRangeComboBox", {"Auto", "SMPTE", "Full Range"}},
            {"Kov3dUi", "mAudioHdmiSelectComboBox", hdmiAudio},
            {"Kov3dUi", "mAudioAnalogSelectComboBox", {"Channel 1+2", "Channel 3+4", "Channel 5+6", "Channel 7+8"}},
            {"TolkUi", "mVideoColorSpaceComboBox", {"Auto", "422 YCbCr", "444 RGB", "444 YCbCr"}},
            {"TolkUi", "mVideoDeepColorComboBox", {"Auto", "Off", "On"}},
            {"TolkUi", "mVideoColorRangeComboBox", {"Auto", "SMPTE", "Full"}},
            {"TolkUi", "mVideoScalingComboBox", {"Auto", "1:1", "Scale"}},
            {"TolkUi", "mVideoSDFormatComboBox", {"Normal", "Anamorphic"}},
            {"TolkUi", "mVideoStandardComboBox", {}},
            {"TolkUi", "mVideoFrameRateComboBox", {}},
            {"TolkUi", "mVideoProtocolComboBox", autoHdmiDvi},
            {"TolkUi", "mAudioHdmiChannelComboBox", hdmiAudio},
            {"TolkUi", "mAudioAnalogChannelComboBox", {"Channel 1+2", "Channel 3+4", "channel 5+6", "Channel 7+8"}},
    };
    // The tag is built from form and box, such as "KovUi.mInputBitDepthComboBox", so a failure
    // names the box and a single one can be run. Streaming a const char* stores a QString, which
    // is the type of the columns.
    for (const auto& r : rows)
        QTest::addRow("%s.%s", r.form, r.combo) << r.form << r.combo << r.items;
}

// Collects the texts of the box as the form leaves it. For a row with an empty list the box must
// have no items at all, so one stray item in the form is enough to fail.
void TestPaneForms::comboItems()
{
    QFETCH(QString, form);
    QFETCH(QString, combo);
    QFETCH(QStringList, items);
    auto top = Builders()[form]();
    auto* box = top->findChild<QComboBox*>(combo);
    QVERIFY(box);
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    QCOMPARE(texts, items);
}

// Only the titles differ between the forms; the page names are the same for each and are kept in
// tabs().
void TestPaneForms::tabs_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("KovUi") << "KovUi" << QStringList{"Input", "Output", "Update", "Info"};
    QTest::newRow("Kov3dUi") << "Kov3dUi" << QStringList{"Video", "Audio", "Update", "Info"};
    QTest::newRow("TolkUi") << "TolkUi" << QStringList{"Video", "Audio", "Update", "Info"};
}

void TestPaneForms::tabs()
{
    QFETCH(QString, form);
    QFETCH(QStringList, titles);
    // Every pane names its pages alike, so the shared update and info code finds them the same way.
    const QStringList pages = {"mKov3dVideoTab", "mKov3dAudioTab", "mKov3dUpdateTab", "mKov3dInfoTab"};
    auto top = Builders()[form]();
    auto* tabWidget = top->findChild<QTabWidget*>("mGroupBox");
    QVERIFY(tabWidget);
    // The number of pages is settled first, because the loop uses the page number as an index into
    // both lists of four.
    QCOMPARE(tabWidget->count(), titles.size());
    for (int i = 0; i < tabWidget->count(); ++i) {
        QCOMPARE(tabWidget->tabText(i), titles[i]);
        // Name and title need not agree: the first page of KovUi is titled "Input" and is still
        // called mKov3dVideoTab. Renaming a page to match its title would break the lookup by
        // name.
        QCOMPARE(tabWidget->widget(i)->objectName(), pages[i]);
    }
}

// Each list holds only the widgets whose order matters to the test. Others may lie between them in
// the focus chain, and focusOrder() passes over them.
void TestPaneForms::focusOrder_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("KovUi") << "KovUi"
                           << QStringList{"mInputColorSpaceComboBox",   "mInputBitDepthComboBox",
                                          "mInputColorRangeComboBox",   "mInputVideoFormatComboBox",
                                          "mInput3gbModeComboBox",      "mOutputColorSpaceComboBox",
                                          "mOutputBitDepthComboBox",    "mOutputColorRangeComboBox",
                                          "mOutputProtocolComboBox",    "mOutput2xHDComboBox",
                                          "mOutput2kCenterCutComboBox", "mOutputAnalogAudioComboBox",
                                          "mOutputHdmiAudioComboBox"} +
                                      kFocusTail;
    QTest::newRow("Kov3dUi") << "Kov3dUi"
                             << QStringList{"mVideoSdiInSelectComboBox",    "mVideoLeftFlipComboBox",
                                            "mVideoRightFlipComboBox",      "mVideo3dModeComboBox",
                                            "mVideoHdmiProtocolComboBox",   "mVideoHdmiColorSpaceComboBox",
                                            "mVideoHdmiColorRangeComboBox", "mAudioHdmiSelectComboBox",
                                            "mAudioAnalogSelectComboBox"} +
                                        kFocusTail;
    // This row goes on after the shared tail: from the button that sets the name, the order
    // continues with serial number, type and assembly. The other two forms leave the place of
    // those three buttons open.
    QTest::newRow("TolkUi") << "TolkUi"
                            << QStringList{"mVideoColorSpaceComboBox",  "mVideoDeepColorComboBox",
                                           "mVideoColorRangeComboBox",  "mVideoScalingComboBox",
                                           "mVideoSDFormatComboBox",    "mVideoStandardComboBox",
                                           "mVideoFrameRateComboBox",   "mVideoProtocolComboBox",
                                           "mAudioHdmiChannelComboBox", "mAudioAnalogChannelComboBox"} +
                                       kFocusTail +
                                       QStringList{"mInfoSetSnPushButton", "mInfoSetTypePushButton",
                                                   "mInfoSetAssemblyPushButton"};
}

// Checks the order of the named widgets around the focus chain, starting from the first of them.
// For an order of A, B, C, the chain A, x, B, C gives A, B, C and passes, while A, C, B fails. A
// named widget that is not in the chain leaves the list short, which fails as well.
void TestPaneForms::focusOrder()
{
    QFETCH(QString, form);
    QFETCH(QStringList, order);
    auto top = Builders()[form]();
    // Walk the whole focus chain once and keep the widgets the order names, in chain order.
    QWidget* first = top->findChild<QWidget*>(order.first());
    QVERIFY(first);
    QStringList seen;
    QWidget* w = first;
    // The chain is a ring, so the walk ends when it comes back to where it began. The body has to
    // run before the test, as the walk starts on that very widget.
    do {
        // Labels, containers and the inner parts of combo boxes are in the chain too; only names
        // from the list are kept, each once.
        if (order.contains(w->objectName()) && !seen.contains(w->objectName()))
            seen << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    QCOMPARE(seen, order);
}

// One string per widget keeps the long lists readable: "mImageUSBLabel 199 135 71 20" means x 199,
// y 135, 71 wide and 20 high, counted from the widget's parent. The frame entries, the group box
// and the serial number line, are the same for all three forms; the line ends at 271, just above
// the box at 277.
void TestPaneForms::overlayGeometry_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("places");  // "name x y width height"

    // The status display moves some of these at run time relative to the others; the picture
    // was drawn for exactly these places.
    const QStringList frame = {"mGroupBox 20 277 671 193", "mImageSerialNumberLabel 20 251 671 20"};
    // The output lines stand 14 pixels apart, at 41, 55, 69, 83 and 97, which leaves 3 pixels
    // between labels 11 high. Some labels on one line overlap on purpose of their widths: the
    // protocol covers 525 to 606 and the crop label starts at 558, so a longer protocol text would
    // run into it.
    QTest::newRow("KovUi") << "KovUi"
                           << frame + QStringList{"mImageSdiIn1aLabel 230 35 71 20",
                                                  "mImageSdiIn1bLabel 230 48 71 20",
                                                  "mImageSdiIn2aLabel 230 81 71 20",
                                                  "mImageSdiIn2bLabel 230 94 71 20",
                                                  "mImageUSBLabel 199 135 71 20",
                                                  "mImageAudioLabel 395 65 71 20",
                                                  "mImageHdmiOutLabel 395 150 71 20",
                                                  "mImageHdmiOutLabel_2 444 128 21 20",
                                                  "mImageHdmiOutLabel_3 444 172 21 20",
                                                  "mImageSdiIn2aLabel_2 301 142 91 20",
                                                  "mKov3dImageUSBStatusLabel 109 141 71 11",
                                                  "mImageSdiIn1EnabledLabel 28 40 101 11",
                                                  "mImageSdiIn1FormatLabel 28 54 101 11",
                                                  "mImageSdiIn2EnabledLabel 28 85 101 11",
                                                  "mImageSdiIn2FormatLabel 28 99 101 11",
                                                  "mImageLedIconLabel 176 68 10 13",
                                                  "mImageHdmiProtocolLabel 525 41 81 11",
                                                  "mImageHdmi2kCropLabel 558 41 81 11",
                                                  "mImageHdmiOutFormatLabel 525 55 81 11",
                                                  "mImageHdmiOutColorSpaceLabel 525 69 81 11",
                                                  "mImageHdmiOutColorRangeLabel 576 69 81 11",
                                                  "mImageHdmiBitDepthLabel 525 83 81 11",
                                                  "mImageHdmiOutAudioChLabel 525 97 81 11",
                                                  "mImageAudioRightStatusLabel 537 135 71 11",
                                                  "mImageAudioLeftStatusLabel 537 178 71 11"};
    // The second icon of each output has the size of the first and sits 5 pixels further right and
    // down: 566, 34 becomes 571, 39 for SDI and 519, 94 becomes 524, 99 for HDMI. Moving one of a
    // pair means moving the other by the same amount.
    QTest::newRow("Kov3dUi") << "Kov3dUi"
                             << frame + QStringList{"mImageSdiIn1aLabel 230 40 71 11",
                                                    "mImageSdiIn1bLabel 230 53 71 11",
                                                    "mImageSdiIn2aLabel 230 81 71 20",
                                                    "mImageSdiIn2bLabel 230 94 71 20",
                                                    "mImageUSBLabel 199 135 71 20",
                                                    "mImageSdiOutLabel 395 35 71 20",
                                                    "mImageHdmiOutLabel 395 98 71 20",
                                                    "mImageAudioLabel 395 174 71 20",
                                                    "mImageAudioRightLabel 445 153 21 20",
                                                    "mImageAudioRightLabel_2 445 197 21 20",
                                                    "mImageSdiIn2aLabel_2 301 142 91 20",
                                                    "mKov3dImageUSBStatusLabel 109 141 71 11",
                                                    "mImageSdiIn1IconLabel 85 39 46 26",
                                                    "mImageSdiIn2IconLabel 85 84 46 26",
                                                    "mImageSdiIn1TransLabel 3 39 77 11",
                                                    "mImageSdiIn1FormatLabel 3 53 77 11",
                                                    "mImageSdiIn2TransLabel 3 85 77 11",
                                                    "mImageSdiIn2FormatLabel 3 99 77 11",
                                                    "mImageLedIconLabel 176 68 10 13",
                                                    "mImageSdiOutIconLabel 566 34 46 26",
                                                    "mImageSdiOutIcon2Label 571 39 46 26",
                                                    "mImageSdiOutSelectLabel 619 34 71 11",
                                                    "mImageSdiOut3dModeLabel 660 34 30 11",
                                                    "mImageSdiOutFormatLabel 619 48 77 11",
                                                    "mImageHdmiOutIconLabel 519 94 56 30",
                                                    "mImageHdmiOutIcon2Label 524 99 56 30",
                                                    "mImageHdmiOutProtocolLabel 582 84 40 11",
                                                    "mImageHdmiOutSelectLabel 620 84 60 11",
                                                    "mImageHdmiOut3dModeLabel 640 84 30 11",
                                                    "mImageHdmiOutFormatLabel 582 98 110 11",
                                                    "mImageHdmiOutColorSpaceLabel 582 112 70 11",
                                                    "mImageHdmiOutColorRangeLabel 638 112 40 11",
                                                    "mImageHdmiOutAudioChannelsLabel 582 126 110 11",
                                                    "mImageAudioRightStatusLabel 534 159 71 11",
                                                    "mImageAudioLeftStatusLabel 534 203 71 11"};
    // The output lines run from 135 to 205 in steps of 14. The LED label has the same place in all
    // three forms, 176, 68, and its 10 x 13 is exactly the size of the LED pictures in ImageTable.
    QTest::newRow("TolkUi") << "TolkUi"
                            << frame + QStringList{"mImageSdiIn1aLabel 230 35 71 20",
                                                   "mImageSdiIn1bLabel 230 48 71 20",
                                                   "mImageSdiIn2aLabel 230 81 71 20",
                                                   "mImageSdiIn2bLabel 230 94 71 20",
                                                   "mImageUSBLabel 199 135 71 20",
                                                   "mImageAudioLabel 395 48 71 20",
                                                   "mImageHdmiOutLabel 395 155 71 20",
                                                   "mImageRightAudioLabel 444 30 21 20",
                                                   "mImageLeftAudioLabel 444 67 21 20",
                                                   "mImageModelLabel 301 142 91 20",
                                                   "mKov3dImageUSBStatusLabel 109 141 71 11",
                                                   "mImageSdiInFormatLabel 38 47 91 11",
                                                   "mImageSdiOutFormatLabel 38 92 91 11",
                                                   "mImageLedIconLabel 176 68 10 13",
                                                   "mImageAudioRightStatusLabel 537 35 71 11",
                                                   "mImageAudioLeftStatusLabel 537 74 71 11",
                                                   "mImageDviOutStandardLabel 536 135 61 11",
                                                   "mImageDviOutRateLabel 571 135 71 11",
                                                   "mImageHdmiGeometryLabel 536 149 71 11",
                                                   "mImageHdmiScaleLabel 607 149 41 11",
                                                   "mImageDviOutProtocolLabel 536 163 41 11",
                                                   "mImageDviOutDeepColorLabel 573 163 71 11",
                                                   "mImageDviOutColorSpaceLabel 536 177 81 11",
                                                   "mImageDviOutColorRangeLabel 600 177 81 11",
                                                   "mImageHdmiOutAudioChLabel 536 191 81 11",
                                                   "mImageHdmiSdFormatLabel 536 205 201 11"};
}

// The form is not shown first, so these are the places setupUi itself gives the widgets.
void TestPaneForms::overlayGeometry()
{
    QFETCH(QString, form);
    QFETCH(QStringList, places);
    auto top = Builders()[form]();
    for (const QString& place : places) {
        // Part 0 is the name and parts 1 to 4 are the numbers, so an entry needs exactly single
        // spaces between its five parts; a double space would shift the numbers.
        const QStringList p = place.split(' ');
        auto* w = top->findChild<QWidget*>(p[0]);
        QVERIFY2(w, qPrintable(p[0]));
        QCOMPARE(w->geometry(), QRect(p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt()));
    }
}

// Captions that belong to the drawing. The object names are no guide to the text: in KovUi
// mImageAudioLabel reads "HDMI" and mImageHdmiOutLabel reads "Audio". Look up the text here before
// moving or renaming a label. The USB label reads "Connected" in every form and is not in
// StatusLabels, so it may be visible from the start.
void TestPaneForms::fixedTexts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    const struct
    {
        const char* form;
        const char* label;
        const char* text;
    } rows[] = {
            {"KovUi", "mImageSdiIn1aLabel", "SDI-INPUT"},
            {"KovUi", "mImageSdiIn1bLabel", "LINK A"},
            {"KovUi", "mImageSdiIn2aLabel", "SDI INPUT"},
            {"KovUi", "mImageSdiIn2bLabel", "LINK B"},
            {"KovUi", "mImageUSBLabel", "USB"},
            {"KovUi", "mImageAudioLabel", "HDMI"},
            {"KovUi", "mImageHdmiOutLabel", "Audio"},
            {"KovUi", "mImageHdmiOutLabel_2", "R"},
            {"KovUi", "mImageHdmiOutLabel_3", "L"},
            {"KovUi", "mImageSdiIn2aLabel_2", "Model Kov-3G"},
            {"KovUi", "mKov3dImageUSBStatusLabel", "Connected"},
            {"Kov3dUi", "mImageSdiIn1aLabel", "SDI In 1"},
            {"Kov3dUi", "mImageSdiIn1bLabel", "Left"},
            {"Kov3dUi", "mImageSdiIn2aLabel", "SDI In 2"},
            {"Kov3dUi", "mImageSdiIn2bLabel", "Right"},
            {"Kov3dUi", "mImageUSBLabel", "USB"},
            {"Kov3dUi", "mImageSdiOutLabel", "SDI Out"},
            {"Kov3dUi", "mImageHdmiOutLabel", "HDMI"},
            {"Kov3dUi", "mImageAudioLabel", "Audio"},
            {"Kov3dUi", "mImageAudioRightLabel", "R"},
            {"Kov3dUi", "mImageAudioRightLabel_2", "L"},
            {"Kov3dUi", "mImageSdiIn2aLabel_2", "Model Kov-3D"},
            {"Kov3dUi", "mKov3dImageUSBStatusLabel", "Connected"},
            {"TolkUi", "mImageSdiIn1aLabel", "HD-SDI"},
            {"TolkUi", "mImageSdiIn1bLabel", "INPUT"},
            {"TolkUi", "mImageSdiIn2aLabel", "HD-SDI"},
            {"TolkUi", "mImageSdiIn2bLabel", "OUT"},
            {"TolkUi", "mImageUSBLabel", "USB"},
            {"TolkUi", "mImageAudioLabel", "Audio"},
            {"TolkUi", "mImageHdmiOutLabel", "DVI"},
            {"TolkUi", "mImageRightAudioLabel", "R"},
            {"TolkUi", "mImageLeftAudioLabel", "L"},
            {"TolkUi", "mImageModelLabel", "Model TOLK"},
            {"TolkUi", "mKov3dImageUSBStatusLabel", "Connected"},
            // kept by the status display, which only shows or hides them
            {"TolkUi", "mImageDviOutDeepColorLabel", "Deep-Color"},
            {"TolkUi", "mImageHdmiSdFormatLabel", "SD-Anamorphic"},
    };
    // Form and label make the tag, for example "TolkUi.mImageModelLabel", since several label
    // names occur in more than one form.
    for (const auto& r : rows)
        QTest::addRow("%s.%s", r.form, r.label) << r.form << r.label << r.text;
}

// Reads the text whether or not the label is hidden. This matters for mImageDviOutDeepColorLabel
// and mImageHdmiSdFormatLabel of TolkUi, which must hold their final text here and yet be hidden
// according to StatusLabels.
void TestPaneForms::fixedTexts()
{
    QFETCH(QString, form);
    QFETCH(QString, label);
    QFETCH(QString, text);
    auto top = Builders()[form]();
    auto* l = top->findChild<QLabel*>(label);
    QVERIFY(l);
    QCOMPARE(l->text(), text);
}

// One row per form with the normal-size picture its main label has to carry.
void TestPaneForms::pictureAndStatusAtBuild_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("image");
    QTest::newRow("KovUi") << "KovUi"
                           << ":/images/Kova.png";
    QTest::newRow("Kov3dUi") << "Kov3dUi"
                             << ":/images/Kov3Da.png";
    QTest::newRow("TolkUi") << "TolkUi"
                            << ":/images/Tolka.png";
}

// Covers what a user sees in a new pane before any status has come in: the right picture, an LED,
// and none of the sample texts.
void TestPaneForms::pictureAndStatusAtBuild()
{
    QFETCH(QString, form);
    QFETCH(QString, image);
    auto top = Builders()[form]();

    // The overlay positions were laid out against the picture's top rows: the label must show
    // the picture unscaled from its top edge and cut only the bottom.
    auto* picture = top->findChild<QLabel*>("mImageMainLabel");
    QVERIFY(picture);
    // The label is as wide as the picture, 441, but 253 high against 294, so the lowest 41 rows
    // are the ones cut off. Without the top alignment the label would centre the picture
    // vertically, and the overlay labels would no longer match the sockets drawn in it.
    QCOMPARE(picture->geometry(), QRect(128, 2, 441, 253));
    QVERIFY(!picture->hasScaledContents());
    QVERIFY(picture->alignment() & Qt::AlignTop);
    // A pixmap may store its pixels in another format than the file was read in, and images of
    // different formats do not compare equal. The file's image is therefore brought to the
    // pixmap's format first.
    QCOMPARE(picture->pixmap().toImage(), QImage(image).convertToFormat(picture->pixmap().toImage().format()));

    auto* led = top->findChild<QLabel*>("mImageLedIconLabel");
    QVERIFY(led);
    // isHidden() tells whether the label itself was hidden. isVisible() would be false for
    // everything here, because the pane is never shown.
    QVERIFY(!led->isHidden());
    // Only the size is checked, so it does not matter which of the four LED pictures the form
    // starts with.
    QCOMPARE(led->pixmap().size(), QSize(10, 13));

    for (const QString& name : StatusLabels()[form]) {
        auto* l = top->findChild<QLabel*>(name);
        QVERIFY2(l, qPrintable(name));
        // The labels must be hidden in the form itself, since no window code has run on this pane
        // that could have done it.
        QVERIFY2(l->isHidden(), qPrintable(name + " shows its sample before the first status update"));
    }
}

// Rows come from the builder map, so a form added there is measured without further work here. The
// map sorts its keys, which puts Kov3dUi before KovUi.
void TestPaneForms::textFitsAtPixelSizes_data()
{
    QTest::addColumn<QString>("form");
    for (const QString& form : Builders().keys())
        QTest::newRow(qPrintable(form)) << form;
}

// Measures every label that has text and every combo box, without a list of names, so new widgets
// are covered as soon as the form has them. Sizes depend on the font that the machine really
// supplies for the form's font, so the result can differ between systems.
void TestPaneForms::textFitsAtPixelSizes()
{
    QFETCH(QString, form);
    auto top = Builders()[form]();
    auto* tabWidget = top->findChild<QTabWidget*>("mGroupBox");
    QVERIFY(tabWidget);

    // The layout was drawn with one point to one pixel: texts over the picture are 11 px,
    // texts in the tabs 13 px, whatever the screen's resolution.
    for (QLabel* label : top->findChildren<QLabel*>()) {
        // Labels without text, such as those that carry only a picture, have nothing to measure.
        if (label->text().isEmpty())
            continue;
        // Holds at any depth below the tab widget, so a label nested in a page counts as being in
        // the tabs.
        const bool inTabs = tabWidget->isAncestorOf(label);
        const QString what = QString("%1 \"%2\"").arg(label->objectName(), label->text());
        // pixelSize() is -1 for a font given in points, so such a font fails here on every screen,
        // even where it happens to come out at the right size.
        QCOMPARE(label->font().pixelSize(), inTabs ? 13 : 11);
        const QFontMetrics fm(label->font());
        // Compares the width of the whole text with the full width of the label. With 11 pixel
        // type, a label 71 wide passes up to a text of 71 pixels.
        QVERIFY2(fm.horizontalAdvance(label->text()) <= label->width(), qPrintable(what + " is cut at its sides"));
        // 11 px labels are 11 high; their texts sit on the bottom edge and keep their descenders
        QVERIFY2(fm.height() <= label->height() + 2 || (label->alignment() & Qt::AlignBottom),
                 qPrintable(what + " is cut at top or bottom"));
    }
    for (QComboBox* box : top->findChildren<QComboBox*>()) {
        // Unlike labels, every combo box must use 13 pixels, so a box placed over the picture
        // would have to follow the size of the tabs.
        QCOMPARE(box->font().pixelSize(), 13);
        // The size hint allows for the longest item and the arrow. Boxes that the form leaves
        // empty have no items yet, so this measures only what the form itself contains.
        QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(QString("%1 cuts its longest item (needs %2)")
                                                                             .arg(box->objectName())
                                                                             .arg(box->sizeHint().width())));
    }
}

// Supplies main() with the application object that must exist before the first widget is built.
// The moc output is included after it because the Q_OBJECT class is defined in this source file
// and not in a header; without it the test would not link.
QTEST_MAIN(TestPaneForms)
#include "tst_pane_forms.moc"
