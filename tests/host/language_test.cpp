// The toolkit's own texts (message-box buttons, the file dialog), the page-printer preview and the
// platform's messages in the language of the session; the host's own translators untouched by LibExit.
#include "HostFixture.h"

#include "framework/U_Datamodule_Library.h"
#include "platform/PlatformText.h"
#include "platform/db/Query.h"
#include "platform/textprint/PreviewDialog.h"
#include "platform/ui/ToolkitTranslations.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QDir>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>

#include <set>

using namespace zorla;

namespace {

using LanguageTest = HostTest;

QStringList buttonTexts(QWidget& w)
{
    QStringList texts;
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->text().isEmpty())
            texts.append(b->text());
    return texts;
}

TEST_F(LanguageTest, TheToolkitsTextsThePreviewAndThePlatformsMessagesFollowTheSessionLanguage)
{
    struct Case {
        const char* language;
        QStringList question;  // Yes, No, Cancel
        QString previewClose;
        QString fileCancel;
        QString fieldNotFound;
    };
    const Case cases[] = {
        {"1", {"&Sim", "&Não", "Cancelar"}, "&Sair", "Cancelar", "Campo 'NADA' não encontrado"},
        {"2", {"&Sí", "&No", "Cancelar"}, "&Salir", "Cancelar", "Campo 'NADA' no encontrado"},
        {"3", {"&Yes", "&No", "Cancel"}, "E&xit", "Cancel", "Field 'NADA' not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        writeSession({{"*BDE*LANGUAGE", c.language, 1}});
        host::DBSync(nullptr, host.get(), nullptr);
        auto& app = ui::LibraryApp::instance();
        ui::ScriptedModalDriver modal;
        app.setModalDriver(&modal);

        // The question box "Deseja excluir registro?" as the record editor asks it.
        QStringList question;
        modal.enqueue([&](QDialog& d) {
            question = buttonTexts(d);
            d.done(QMessageBox::Cancel);
        });
        EXPECT_EQ(app.messages().ask(QStringLiteral("Deseja excluir registro?"),
                                     ui::Button::Yes | ui::Button::No | ui::Button::Cancel),
                  ui::Button::Cancel);
        for (const QString& b : c.question)
            EXPECT_TRUE(question.contains(b)) << b.toStdString() << " in " << question.join(u'|').toStdString();

        // The page-printer preview and its save dialog.
        textprint::TextPagePrinter printer;
        printer.open();
        printer.ImpF(1, 1, QStringLiteral("CERTIFICADO"), 64);
        textprint::PreviewDialog preview(printer);
        EXPECT_EQ(preview.closeButton->text(), c.previewClose);
        QStringList saveButtons;
        modal.enqueue([&](QDialog& d) {
            ASSERT_NE(qobject_cast<QFileDialog*>(&d), nullptr);
            saveButtons = buttonTexts(d);
        });
        preview.savePdf();
        EXPECT_TRUE(saveButtons.contains(c.fileCancel)) << saveButtons.join(u'|').toStdString();

        // A refusal of the data layer.
        db::Query q(&DataModule_Library->Database1);
        q.setSql(QStringLiteral("select 1 as um"));
        q.open();
        try {
            q.field(u"NADA");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.fieldNotFound);
        }
        q.close();

        modal.verify();
        app.setModalDriver(nullptr);
        host::LibExit();
    }
}

TEST_F(LanguageTest, TheHostsTranslatorsStayAndTheLibrarysLeaveWithLibExit)
{
    // The host speaks Spanish through its own translator; the library's session is Portuguese.
    QTranslator hosts;
    ASSERT_TRUE(hosts.load(QLocale(QStringLiteral("es")), QStringLiteral("qtbase"), QStringLiteral("_"),
                           ui::ToolkitTranslations::folder()));
    ASSERT_TRUE(QCoreApplication::installTranslator(&hosts));
    auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    EXPECT_EQ(yes(), "&Sí");

    writeSession({{"*BDE*LANGUAGE", "1", 1}});
    host::DBSync(nullptr, host.get(), nullptr);
    EXPECT_EQ(yes(), "&Sim") << "the library's catalogue is searched first while it runs";
    EXPECT_EQ(DataModule_Library->toolkitTranslations.installedFiles().size(), 1);
    // Switching the language replaces only what the library installed.
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(3);
    EXPECT_EQ(platformLanguage(), 3);
    EXPECT_EQ(yes(), "&Yes");

    host::LibExit();
    EXPECT_EQ(yes(), "&Sí") << "the host's translator is still installed";
    EXPECT_EQ(platformLanguage(), 1);
    EXPECT_TRUE(QCoreApplication::removeTranslator(&hosts)) << "and still the host's to remove";
    EXPECT_EQ(yes(), "&Yes");
}

// Installed before the library's catalogues, so that Qt asks it only for the texts that none of them
// translates: it notes them.
class Untranslated : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int) const override
    {
        if (sourceText && *sourceText)
            missing.insert(QString::fromUtf8(context) + QStringLiteral(": ") + QString::fromUtf8(sourceText)
                           + (disambiguation && *disambiguation ? QStringLiteral(" (%1)").arg(disambiguation) : QString()));
        return {};
    }
    bool isEmpty() const override { return false; }
    mutable std::set<QString> missing;
};

// Every toolkit dialog the library may open (file, print, page set-up, colour, font, message) says all its
// texts in Portuguese and in Spanish: what Qt's catalogue leaves out comes from the library's own.
TEST_F(LanguageTest, TheToolkitsDialogsLeaveNoTextInEnglish)
{
    Untranslated untranslated;
    ASSERT_TRUE(QCoreApplication::installTranslator(&untranslated));
    const auto remove = qScopeGuard([&] { QCoreApplication::removeTranslator(&untranslated); });
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    for (const char* language : {"1", "2"}) {
        SCOPED_TRACE(language);
        writeSession({{"*BDE*LANGUAGE", language, 1}});
        host::DBSync(nullptr, host.get(), nullptr);
        untranslated.missing.clear();
        auto walk = [](QDialog* d) {
            d->show();
            QCoreApplication::processEvents();
            // The file list's cells, its type column included.
            for (QAbstractItemView* v : d->findChildren<QAbstractItemView*>()) {
                QAbstractItemModel* m = v->model();
                for (int r = 0; m && r < m->rowCount(v->rootIndex()); ++r)
                    for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
                        m->data(m->index(r, c, v->rootIndex()));
            }
            d->close();
            delete d;
        };
        for (QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
            auto* files = new QFileDialog(nullptr, QStringLiteral("Arquivo"), dir.path());
            files->setOption(QFileDialog::DontUseNativeDialog);
            files->setAcceptMode(mode);
            files->setViewMode(QFileDialog::Detail);
            // The folder's listing comes from a thread: wait for it.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                auto* view = files->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
                return view && view->model()->rowCount(view->rootIndex()) > 0;
            }));
            walk(files);
        }
        QPrinter printer;
        auto* print = new QPrintDialog(&printer);
        print->show();
        // The printer's properties, a dialog of their own (when the machine has a printer).
        for (QPushButton* b : print->findChildren<QPushButton*>())
            if (b->objectName() == QStringLiteral("properties") && b->isEnabled()) {
                QTimer::singleShot(0, [] {
                    if (QWidget* w = QApplication::activeModalWidget())
                        w->close();
                });
                b->click();
            }
        walk(print);
        walk(new QPageSetupDialog(&printer));
        auto* colours = new QColorDialog;
        colours->setOption(QColorDialog::DontUseNativeDialog);
        walk(colours);
        auto* fonts = new QFontDialog;
        fonts->setOption(QFontDialog::DontUseNativeDialog);
        walk(fonts);
        walk(new QMessageBox(QMessageBox::Question, QStringLiteral("Pergunta"), QStringLiteral("Texto"),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok
                                 | QMessageBox::Save | QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore));
        QStringList missing(untranslated.missing.begin(), untranslated.missing.end());
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
        host::LibExit();
    }
}

}  // namespace
