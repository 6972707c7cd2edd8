/*
 * Registers each .ttf file in the fonts folder beside the executable with Qt's font database, at
 * most once per process.
 */
#include "fonts/bundledfonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace ofx::fonts {

QString bundledFontsFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"); }

void loadBundledFonts()
{
    // The function-local static runs this lambda only on the first call, so later calls register
    // nothing twice.
    static const bool loaded = [] {
        const QDir folder(bundledFontsFolder());
        // A missing folder gives an empty list, leaving the system's fonts alone.
        const QStringList files = folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
        for (const QString& file : files)
            QFontDatabase::addApplicationFont(folder.filePath(file));
        return true;
    }();
    (void)loaded;
}

}  // namespace ofx::fonts
