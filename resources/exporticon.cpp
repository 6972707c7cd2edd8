// ofx-exporticon FOLDER: writes the program's icon as FOLDER/SIZExSIZE/apps/ofertix.png for the
// sizes of the desktop's hicolor icon theme (the Debian package installs them).
// ofx-exporticon --ico FILE: writes it as a Windows icon file (PNG images of 16 to 256 px), the
// one resources/ofertix.ico holds for the Windows executable and installer.
#include "resources/resources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// An .ico file whose images are PNG data, as Windows Vista and later read them.
QByteArray icoFile(const QList<int>& sizes)
{
    QList<QByteArray> images;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ofx::resources::programIconImage(size).save(&buffer, "PNG");
        images.append(png);
    }
    QByteArray out;
    auto put16 = [&out](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xFFFF));
        put16(quint16(v >> 16));
    };
    put16(0);  // reserved
    put16(1);  // an icon
    put16(quint16(sizes.size()));
    quint32 offset = 6 + 16 * quint32(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        out.append(char(size >= 256 ? 0 : size)).append(char(size >= 256 ? 0 : size));  // 0 means 256
        out.append(char(0)).append(char(0));  // no palette, reserved
        put16(1);   // colour planes
        put16(32);  // bits per pixel
        put32(quint32(images[i].size()));
        put32(offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--ico")) {
        QFile file(args.at(2));
        const QByteArray bytes = icoFile({16, 24, 32, 48, 64, 256});
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            std::fprintf(stderr, "ofx-exporticon: não foi possível gravar %s\n", qPrintable(args.at(2)));
            return 1;
        }
        return 0;
    }
    if (args.size() != 2) {
        std::fputs("Uso: ofx-exporticon PASTA | ofx-exporticon --ico ARQUIVO.ico\n", stderr);
        return 2;
    }
    const QString root = args.at(1);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + QStringLiteral("/ofertix.png");
        if (!QDir().mkpath(folder) || !ofx::resources::programIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "ofx-exporticon: não foi possível gravar %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
