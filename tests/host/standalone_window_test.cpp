// The host's stand-alone certificate screen (the demo host's): closing it with products, a product's entry not
// yet added or header values typed in it, by Esc, by "Fechar" or by the window's own close, asks first; No keeps the window and what was typed.
// A window with nothing typed closes without asking.
#include "HostFixture.h"

#include "CertificadoAvulsoWindow.h"
#include "LibraryHandle.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using StandaloneWindowTest = HostTest;

TEST_F(StandaloneWindowTest, ClosingWithSomethingTypedAsksFirst)
{
    // Inserted before any window is built, so the product list can offer it. The cases look it up
    // by its descricao_faturamento, and a row already there is left as it is.
    exec("insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento) "
         "values (9101, 9101, 'PICANHA', 'PICANHA RESFRIADA') on conflict do nothing");
    // One library handle serves all the windows; declared outside the loops, it outlives each of
    // them.
    const LibraryHandle biblioteca(LibraryHandle::defaultPath());
    struct Caso {
        const char* nome;
        std::function<void(CertificadoAvulsoWindow&)> digita;
    };
    // Each case fills a different part of the window. An ASSERT inside one of these functions
    // leaves only that function, and the closing checks still run.
    const Caso casos[] = {
        {"nothing typed", [](CertificadoAvulsoWindow&) {}},
        {"a header value", [](CertificadoAvulsoWindow& w) { QTest::keyClicks(w.edits[2], QStringLiteral("cliente")); }},
        {"the remarks", [](CertificadoAvulsoWindow& w) { QTest::keyClicks(w.Memo1, QStringLiteral("lacrado")); }},
        {"a product", [](CertificadoAvulsoWindow& w) {
             w.produto->setCurrentIndex(w.produto->findText(QStringLiteral("PICANHA RESFRIADA")));
             w.peso->setValue(12.5);
             ASSERT_TRUE(w.adicionaItem());
         }},
        {"a product chosen and its weight typed, not added", [](CertificadoAvulsoWindow& w) {
             // The same entry as the case before but without adicionaItem, so what is pending in
             // the input fields must count as typed by itself.
             w.produto->setCurrentIndex(w.produto->findText(QStringLiteral("PICANHA RESFRIADA")));
             w.peso->setValue(12.5);
         }},
        {"volumes typed, not added", [](CertificadoAvulsoWindow& w) { w.volume->setValue(3); }},
        {"the nature typed, not added", [](CertificadoAvulsoWindow& w) {
             // Emptied first so that the typed keys do not join a text already there.
             w.natureza->clear();
             QTest::keyClicks(w.natureza, QStringLiteral("CAIXAS"));
         }},
    };
    // Every case runs with every way of closing: 7 x 3 = 21 windows.
    const std::pair<const char*, std::function<void(CertificadoAvulsoWindow&)>> fechamentos[] = {
        {"Esc", [](CertificadoAvulsoWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Fechar", [](CertificadoAvulsoWindow& w) {
             // The button is found by its caption. If none matched, the window would stay open
             // unasked and the checks below would fail.
             for (QPushButton* b : w.findChildren<QPushButton*>())
                 if (b->text() == QStringLiteral("Fechar"))
                     b->click();
         }},
        {"the window's close", [](CertificadoAvulsoWindow& w) { w.close(); }},
    };
    for (const Caso& c : casos)
        for (const auto& [como, fecha] : fechamentos) {
            SCOPED_TRACE(std::string(c.nome) + ", " + como);
            // Clears what an earlier combination may have left, so each window starts from an
            // empty table.
            exec("delete from zorla_ven.temp_certificado_avulsa");
            CertificadoAvulsoWindow janela(biblioteca, host.get(), 5);
            QStringList perguntas;
            bool resposta = false;
            // Answers in place of a dialog and records the question. It captures resposta by
            // reference, so changing the variable later changes the answer.
            janela.onConfirm = [&](const QString& pergunta) {
                perguntas << pergunta;
                return resposta;
            };
            janela.show();
            janela.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
            c.digita(janela);
            // Read before closing, then checked against the case's name; the expectations that
            // follow are built on it. Renaming the first case means changing the comparison too.
            const bool digitado = janela.hasTypedData();
            EXPECT_EQ(digitado, std::string(c.nome) != "nothing typed");
            fecha(janela);
            EXPECT_EQ(perguntas.size(), digitado ? 1 : 0);
            EXPECT_EQ(janela.isVisible(), digitado) << "No keeps the window";
            // With nothing typed the window has already closed, so there is no second answer to
            // try.
            if (!digitado)
                continue;
            EXPECT_EQ(perguntas.value(0), QStringLiteral("Os produtos e os dados digitados nesta janela serão "
                                                         "descartados. Deseja fechar a janela?"));
            EXPECT_TRUE(janela.hasTypedData()) << "with what was typed";
            // The same window is closed again in the same way, now with Yes, which shows that the
            // earlier No left it usable.
            resposta = true;
            fecha(janela);
            EXPECT_FALSE(janela.isVisible()) << "Yes closes it";
        }
    exec("delete from zorla_ven.temp_certificado_avulsa");
}
