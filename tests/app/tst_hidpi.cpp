// The window on a screen of device pixel ratio 2: the converter pictures and icons are drawn
// from their 2x renderings, with edges as sharp as the screen allows, not enlarged from 1x; and
// the texts over the picture keep the places they have at 1x.

#include <QtTest>

#include "pane_fixture.h"
#include "window_test_support.h"

// Set before the application object: the whole window is drawn at twice the pixels.
static const bool sScaleTwo = qputenv("QT_SCALE_FACTOR", "2");

namespace {

// How much the picture changes from one device pixel to the next, squared and summed along its
// rows: an enlarged picture spreads an edge over two pixels, which halves its share of the sum.
double EdgeEnergy(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 1; x < rgb.width(); ++x) {
            const double step = qGray(row[x]) - qGray(row[x - 1]);
            sum += step * step;
        }
    }
    return sum;
}

// The label drawn as it shows on the screen, in device pixels.
QImage Drawn(QLabel* label)
{
    return label->grab().toImage();
}

}  // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UsePrivatePreferences(); }
    void cleanupTestCase() { mPane.Release(); }
    void init() { mPane.CloseOtherTables(); }
    void picturesDrawnSharp_data();
    void picturesDrawnSharp();
    void textsKeepTheirPlaces();

private:
    SharedPane mPane;
};

void TestHiDpi::picturesDrawnSharp_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("picture");
    QTest::newRow("Kov-3G picture") << "kov3g" << int(kModuleTypeKov3G) << "mImageMainLabel"
                                    << "Kova";
    QTest::newRow("Kov-3G LED") << "kov3g" << int(kModuleTypeKov3G) << "mImageLedIconLabel"
                                << "ledgreen";
    QTest::newRow("Kov-3D picture") << "kov3d" << int(kModuleTypeKov3D) << "mImageMainLabel"
                                    << "Kov3Da";
    QTest::newRow("Kov-3D flip icon") << "kov3d" << int(kModuleTypeKov3D) << "mImageSdiIn1IconLabel"
                                      << "Left";
    QTest::newRow("Tolk picture") << "tolk" << int(kModuleTypeTolk) << "mImageMainLabel"
                                  << "Tolka";
}

void TestHiDpi::picturesDrawnSharp()
{
    QFETCH(QString, module);
    QFETCH(int, pane);
    QFETCH(QString, label);
    QFETCH(QString, picture);
    PaneFixture* f = mPane.Get(module, pane);
    QVERIFY(f);
    QLabel* shown = f->Find<QLabel>(label);
    QCOMPARE(shown->devicePixelRatioF(), 2.0);
    QCOMPARE(shown->pixmap().devicePixelRatio(), 2.0);

    // The same label as it would be with the 1x picture enlarged by the screen.
    QLabel enlarged(shown->parentWidget());
    enlarged.setGeometry(shown->geometry());
    enlarged.setScaledContents(shown->hasScaledContents());
    enlarged.setAlignment(shown->alignment());
    enlarged.setPixmap(QPixmap(QStringLiteral(":/images/%1.png").arg(picture)));
    const QImage sharp = Drawn(shown);
    const QImage blurred = Drawn(&enlarged);
    QCOMPARE(sharp.size(), blurred.size());
    QCOMPARE(sharp.size(), shown->size() * 2);
    const double ratio = EdgeEnergy(sharp) / EdgeEnergy(blurred);
    qInfo("%s: edge energy %.2f times the enlarged 1x picture's", qPrintable(label), ratio);
    QVERIFY2(ratio > 1.25, qPrintable(QStringLiteral("edge energy only %1 times the enlarged picture's").arg(ratio)));
}

void TestHiDpi::textsKeepTheirPlaces()
{
    PaneFixture* f = mPane.Get("kov3d", kModuleTypeKov3D);
    QVERIFY(f);
    // The picture takes the room of its 1x size, so the labels over it stay where the form puts them.
    QCOMPARE(f->Find<QLabel>("mImageMainLabel")->pixmap().deviceIndependentSize(), QSizeF(441, 294));
    QCOMPARE(f->Find<QLabel>("mImageSdiIn1FormatLabel")->geometry(), QRect(3, 53, 77, 11));
    QCOMPARE(f->Find<QLabel>("mImageHdmiOutFormatLabel")->geometry(), QRect(582, 98, 110, 11));
    QCOMPARE(f->Find<QLabel>("mImageSdiIn1IconLabel")->geometry(), QRect(85, 39, 46, 26));
    QCOMPARE(f->Find<QLabel>("mImageSdiIn1IconLabel")->pixmap().deviceIndependentSize(), QSizeF(56, 32));
}

CALVANE_WINDOW_TEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
