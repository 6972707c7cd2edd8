// The program's pictures, texts and font, and Qt's Portuguese texts for its own dialogs.
#include "resources/resources.h"
#include "widgets/messagedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ofx;

TEST(Resources, ImageListsBannersAndIcon)
{
    // Each index from 0 up to cadastroImageCount must give a 32x32 picture with alpha. The first
    // index past the range, 18, must give a null pixmap, which matches the count asserted next.
    for (int i = 0; i < resources::cadastroImageCount; ++i) {
        const QPixmap p = resources::cadastroImage(i);
        EXPECT_EQ(p.size(), QSize(32, 32)) << i;
        EXPECT_TRUE(p.hasAlphaChannel()) << i;
    }
    EXPECT_TRUE(resources::cadastroImage(18).isNull());
    EXPECT_EQ(resources::cadastroImageCount, 18);
    EXPECT_EQ(resources::propostaImageCount, 16);
    // Likewise, index 16 is one past the last proposal image and must come back null.
    EXPECT_TRUE(resources::propostaImage(16).isNull());
    EXPECT_EQ(resources::entryBanner().size(), QSize(846, 108));
    EXPECT_EQ(resources::fileSelectionBanner().size(), QSize(639, 71));
    const QList<QSize> sizes = resources::programIcon().availableSizes();
    // Only these three sizes are required; the icon may also offer others.
    for (QSize s : {QSize(16, 16), QSize(32, 32), QSize(48, 48)})
        EXPECT_TRUE(sizes.contains(s)) << s.width();
}

TEST(Resources, TextsAndFont)
{
    EXPECT_EQ(resources::programName(), QStringLiteral("Ofertix"));
    EXPECT_EQ(resources::copyrightNotice(), QStringLiteral("© Ofertix Sistemas — todos os direitos reservados"));
    EXPECT_EQ(resources::versionText(), QStringLiteral("Versão 5.8.0.3"));
    const QFont font = resources::programFont();
    // Only the point size is fixed; any non-empty family is accepted.
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_FALSE(font.family().isEmpty());
}

// Qt's own dialogs speak Portuguese through Qt's translations; the standard message dialog has
// its own captions whatever Qt has loaded.
TEST(Resources, QtTranslationsForQtsOwnDialogsOnly)
{
    // The translator must be installed before translate is called, or "&Open" stays in English.
    ASSERT_TRUE(resources::installQtTranslations(*qApp));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Abrir"));
    // The captions are checked with no other translation loaded than the Qt one installed above.
    widgets::MessageForm form(QStringLiteral("x"), widgets::MsgKind::Confirmation,
                              widgets::MsgButton::Yes | widgets::MsgButton::No | widgets::MsgButton::Cancel);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Confirmar"));
    EXPECT_EQ(form.button(widgets::MsgButton::Cancel)->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(form.button(widgets::MsgButton::Yes)->text(), QStringLiteral("&Sim"));
}
