// The layout list, the layout editor and the copy screen, driven as a user drives them: the list shown, the
// editor run modally through Novo and Altera, the copy screen through "&Copiar". Screenshots of the three
// screens go to the build folder's test-artifacts/layout_screens.
#include "support/Caminhos.h"
#include "support/CorteNoCommit.h"
#include "support/Mnemonicos.h"
#include "ImportFixture.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/NumEdit.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Erro.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcao.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"
#include "platform/Error.h"
#include "platform/PlatformText.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

using namespace zorla;
using zorla::test::ImportSeed;

namespace {

using Lista = TF_LayoutArquivoExpedicaoRecepcao;
using Editor = TF_LayoutArquivoExpedicaoRecepcaoDetalhe;
using Copia = TF_LayoutArquivoExpedicaoRecepcaoCopiar;

// Fixture for the three screens. A test seeds layouts, shows the list with lista(), queues the
// steps for the dialog to come on modal and then clicks the button that opens it. The steps run
// while the click is still in progress, so what they capture by reference is alive, and results
// are checked in the dialog or after the click returns. Messages are collected in messages instead
// of being shown.
class LayoutScreensTest : public ImportTest {
protected:
    void TearDown() override
    {
        // The list goes before the base fixture is torn down, so the form doesn't outlive what the
        // base set up for it.
        lista_.reset();
        ImportTest::TearDown();
    }

    // The list, shown on the active layouts.
    Lista& lista()
    {
        // The pointer keeps the form alive, and the reference handed out lasts until lista_ is
        // reset or the next call replaces the form. Layouts seeded after this call aren't in the
        // list until it is read again.
        lista_ = TF_Global_Form5::create<Lista>(ui::LibraryApp::instance().ownerWindow());
        lista_->show();
        return *lista_;
    }
    static Editor& editor(Lista& l) { return *l.F_LayoutArquivoExpedicaoRecepcaoDetalhe; }

    // Opens the editor on a stored layout (the list shown on its kind) and runs the step in it.
    void altera(qint64 layout, const std::function<void(Lista&, Editor&)>& passo, bool ativo = true)
    {
        Lista& l = lista();
        if (!ativo) {
            // The second radio button switches the list to the inactive layouts; without it an
            // inactive layout can't be located.
            l.RDG_ControleItens->button(1)->click();
        }
        // B_Altera opens the editor on the list's current row, so the row has to be found first. A
        // failed lookup returns from here with the step never run.
        ASSERT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), layout));
        // Queued before the click, because the click opens the editor modally and returns after it
        // has closed.
        modal.enqueue([&](QDialog& d) {
            auto* e = dynamic_cast<Editor*>(&d);
            // Leaves the queued step and nothing more: an ASSERT returns from the lambda it stands
            // in, and the click and the test go on.
            ASSERT_NE(e, nullptr);
            passo(l, *e);
        });
        l.B_Altera->click();
    }

    // The fields of a layout as stored: "CAMPO ORDEM MASCARA" in ORDEM.
    static QStringList campos(qint64 layout)
    {
        QStringList out;
        // Reads the stored rows, so changes that the editor shows but has not written don't
        // appear. concat() turns a null mask into an empty text instead of losing the row, and the
        // key breaks ties when two rows have the same ORDEM.
        const std::string linhas = testDb->scalar(
            "select coalesce(string_agg(concat(campo, ' ', ordem, ' ', formato), '|' order by ordem, id_layout_exp_rec_campos), '')"
            " from zorla_ven.layout_exp_rec_campos where id_layout_arquivo_exp_rec = "
            + std::to_string(layout));
        // Splitting an empty string gives a list with one empty entry, so a layout without fields
        // skips it and gives an empty list.
        if (!linhas.empty())
            out = QString::fromStdString(linhas).split(u'|');
        return out;
    }
    // The rows as the editor's query holds them, in the form campos() gives for the stored ones.
    // The two differ where the editor hides a mask: the grid then gives "NUMERO_CAIXA 1 " with
    // nothing after the space, while the table keeps the mask.
    static QStringList linhasGrade(const Editor& e)
    {
        QStringList out;
        const db::Query& s = e.Q_CamposSelecionados;
        for (int i = 0; i < s.recordCount(); ++i)
            out << db::variantToText(s.valueAt(i, s.findField(u"CAMPO")->index())) + u' '
                    + db::variantToText(s.valueAt(i, s.findField(u"ORDEM")->index())) + u' '
                    + db::variantToText(s.valueAt(i, s.findField(u"FORMATO")->index()));
        return out;
    }
    // Picks the rows of a grid as a user does with Ctrl held.
    static void escolhe(ui::DbGrid& grid, const std::vector<int>& linhas)
    {
        if (!linhas.empty())
            grid.setCurrentIndex(grid.model()->index(linhas.back(), 0));
        grid.clearSelection();
        for (int l : linhas)
            grid.selectionModel()->select(grid.model()->index(l, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Finds a field's row in the available grid by name, so that tests don't depend on the order
    // of the list. Gives -1 when the field isn't offered.
    static int linhaDisponivel(const Editor& e, const QString& campo)
    {
        const db::Query& d = e.Q_CamposDisponiveis;
        for (int i = 0; i < d.recordCount(); ++i)
            if (db::variantToText(d.valueAt(i, d.findField(u"CAMPO")->index())) == campo)
                return i;
        return -1;
    }
    static void screenshot(QWidget& w, const QString& nome)
    {
        const QString pasta = zorla::test::binaryDir() + QStringLiteral("/test-artifacts/layout_screens");
        // Succeeds as well when the folder is already there, so each screenshot can ask for it.
        QDir().mkpath(pasta);
        EXPECT_TRUE(w.grab().save(pasta + u'/' + nome + QStringLiteral(".png")));
    }
    // The cell editor open in the grid (a closed one may wait for its deletion).
    static QLineEdit* editorAberto(ui::DbGrid& g)
    {
        // Qt places a cell's editor as a child of the grid's viewport, which is why the search
        // starts there.
        for (QLineEdit* l : g.viewport()->findChildren<QLineEdit*>())
            if (l->isVisible())
                return l;
        return nullptr;
    }
    // Types a mask into the "Formato" cell of the row and presses Enter; false when the cell takes no edits.
    static bool digitaMascara(Editor& e, int linha, const QString& mascara)
    {
        ui::DbGrid& g = *e.cxGridSelecionado;
        const QModelIndex i = g.model()->index(linha, g.columnOfField(QStringLiteral("FORMATO")));
        g.setCurrentIndex(i);
        g.edit(i);
        QLineEdit* editor = editorAberto(g);
        if (!editor)
            return false;
        // The stored mask is selected first, so the typed text replaces it instead of being added
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, mascara);
        confirma(g, editor);
        return true;
    }
    // What leaving the cell does (Enter moves on to the next control): the text written, the editor closed.
    static void confirma(ui::DbGrid& g, QLineEdit* editor)
    {
        // The commit has to come before the close, as it reads the text out of the editor. When
        // the editor screen refuses the text, the cell stays open even though the close was asked
        // for.
        emit g.itemDelegate()->commitData(editor);
        emit g.itemDelegate()->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    }
    // Seeds the layout that most editor tests work on. It is meant for both shipping and receiving
    // unless a test changes that, so saving isn't refused for want of a kind; interno set to 1
    // makes it an internal layout.
    qint64 usuario(std::vector<ImportSeed::Campo> c, QChar formato = u'T', int interno = 0)
    {
        return seed->layout({.descricao = "LAYOUT DO EDITOR", .formato = formato, .campos = std::move(c),
                             .expedicao = 1, .recepcao = 1, .usoInterno = interno});
    }

    FormPtr<Lista> lista_;
};

}  // namespace

TEST_F(LayoutScreensTest, ANewLayoutStartsWithItsDefaultsAndIsRefusedWithoutAKindOrADescription)
{
    Lista& l = lista();
    EXPECT_EQ(l.B_Pesquisa_Principal->text(), QStringLiteral("&Copiar"));
    EXPECT_EQ(l.MainTable.paramByName(u"PARAMETRO").value().toInt(), 1) << "Ativos by default";
    // Counted before the new row is begun, to be compared while the refused saves leave it
    // unwritten.
    const std::string antes = scalar("select count(*) from zorla_ven.layout_arquivo_exp_rec");
    qint64 novo = 0;
    modal.enqueue([&](QDialog& d) {
        // The cast to a reference throws std::bad_cast if another dialog comes up, so a wrong
        // screen doesn't pass unnoticed.
        auto& e = dynamic_cast<Editor&>(d);
        db::Query& t = l.MainTable;
        EXPECT_EQ(t.state(), db::DsState::Insert);
        // The key is already given while the row is being inserted. It is kept outside the lambda
        // because the queries after the dialog need it.
        novo = t.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asInteger();
        EXPECT_GT(novo, 0);
        EXPECT_EQ(t.field(u"EXPEDICAO").asInteger(), 0);
        EXPECT_EQ(t.field(u"RECEPCAO").asInteger(), 0);
        EXPECT_EQ(t.field(u"FORMATO").asString(), QStringLiteral("T"));
        EXPECT_EQ(t.field(u"ATIVO").asInteger(), 1);
        EXPECT_EQ(t.field(u"USO_INTERNO").asInteger(), 0);
        EXPECT_EQ(e.DBCBX_TIPO->currentText(), QStringLiteral("Texto delimitado por vírgula"));
        EXPECT_TRUE(e.DBCBX_TIPO->isEnabled()) << "no fields yet";
        EXPECT_EQ(e.cxGrid_Campo->toolTipDuration(), 300000);

        // Both the kind and the description are missing here, and the message about the kind comes
        // first; the one about the description shows up once a kind is ticked.
        e.B_Grava->click();
        EXPECT_EQ(messages.messages().value(0), QStringLiteral("Por Favor Informe a Expedição, Recepção ou Ambas Informações"));
        // A refused save must not post or cancel the row, or what the user has typed so far would
        // be lost.
        EXPECT_EQ(t.state(), db::DsState::Insert) << "the row stays in edit";
        // Receiving alone is enough to satisfy the check; shipping stays at 0, which the stored
        // row confirms below.
        e.DBChk_Recepcao->click();
        e.B_Grava->click();
        EXPECT_EQ(messages.messages().value(1), QStringLiteral("Por Favor Informe a Descrição"));
        EXPECT_EQ(t.state(), db::DsState::Insert);
        EXPECT_EQ(scalar("select count(*) from zorla_ven.layout_arquivo_exp_rec"), antes) << "nothing written";

        QTest::keyClicks(e.DBEdt_Descricao, QStringLiteral("FORNECEDOR NOVO"));
        screenshot(e, QStringLiteral("editor_novo"));
        e.B_Grava->click();
        EXPECT_FALSE(e.isVisible()) << "saved and closed";
    });
    l.B_Novo->click();
    // The two refusals are the only messages, so the save that went through was silent.
    EXPECT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(scalar("select concat(descricao, ' ', expedicao, recepcao, formato, ativo, uso_interno)"
                     " from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = "
                     + std::to_string(novo)),
              "FORNECEDOR NOVO 01T10");
    ASSERT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), novo)) << "the list is read again";
    // The list shows texts derived from the codes just stored: receiving alone gives "Recepção",
    // format T the comma-separated description and internal use 0 "Não".
    EXPECT_EQ(l.MainTable.field(u"DESC_TIPO").asString(), QStringLiteral("Recepção"));
    EXPECT_EQ(l.MainTable.field(u"DESC_FORMATO").asString(), QStringLiteral("Texto delimitado por vírgula"));
    EXPECT_EQ(l.MainTable.field(u"DESC_USO_INTERNO").asString(), QStringLiteral("Não"));
    screenshot(l, QStringLiteral("lista"));
}

TEST_F(LayoutScreensTest, TheRadioShowsTheActiveOrTheInactiveLayouts)
{
    // Both layouts are seeded before the list opens, as its query reads them when it is shown.
    const qint64 inativo = seed->layout({.descricao = "INATIVO", .ativo = 0});
    const qint64 ativo = seed->layout({.descricao = "ATIVO"});
    Lista& l = lista();
    EXPECT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), ativo));
    EXPECT_FALSE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), inativo));
    l.RDG_ControleItens->button(1)->click();
    EXPECT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), inativo));
    EXPECT_FALSE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), ativo));
    // The filter method takes the position of the radio button: 0 brings the active layouts back,
    // just as button 1 brought the inactive ones.
    l.AtualizaFiltroLayout(0);
    EXPECT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), ativo));
}

TEST_F(LayoutScreensTest, FieldMoves)
{
    // Each case starts from its own layout with the fields in antes, runs acao inside the editor
    // and compares the stored rows with depois. A row is written as campos() gives it: name,
    // order, mask.
    struct Caso {
        const char* nome;
        std::vector<ImportSeed::Campo> antes;
        std::function<void(LayoutScreensTest&, Editor&)> acao;
        QStringList depois;
    };
    const auto adicionaPeso = [](LayoutScreensTest& t, Editor& e) {
        // The row is looked up anew on each call, so the second addition doesn't rely on the grid
        // having kept its selection.
        escolhe(*e.cxGrid_Campo, {linhaDisponivel(e, QStringLiteral("PESO"))});
        e.BTN_MoverDireita->click();
    };
    const std::vector<ImportSeed::Campo> tres = {
        {"NUMERO_CAIXA", "XXXXXXXXXX"}, {"PESO", "999999.999"}, {"DATA_PRODUCAO", "DD/MM/YYYY"}};
    const Caso casos[] = {
        {"the same field added twice",
         {},
         [&](LayoutScreensTest& t, Editor& e) {
             adicionaPeso(t, e);
             EXPECT_FALSE(e.DBCBX_TIPO->isEnabled()) << "the format is locked once there are fields";
             adicionaPeso(t, e);
         },
         {"PESO 1 999999.999", "PESO 2 999999.999"}},
        {"the second of three removed",
         tres,
         [](LayoutScreensTest&, Editor& e) {
             escolhe(*e.cxGridSelecionado, {1});
             e.BTN_MoverEsquerda->click();
         },
         {"NUMERO_CAIXA 1 XXXXXXXXXX", "DATA_PRODUCAO 2 DD/MM/YYYY"}},
        {"the first and third removed together",
         tres,
         [](LayoutScreensTest&, Editor& e) {
             escolhe(*e.cxGridSelecionado, {0, 2});
             e.BTN_MoverEsquerda->click();
         },
         {"PESO 1 999999.999"}},
        {"the first moved up",
         tres,
         [](LayoutScreensTest&, Editor& e) {
             escolhe(*e.cxGridSelecionado, {0});
             e.BTN_Acima->click();
         },
         {"NUMERO_CAIXA 1 XXXXXXXXXX", "PESO 2 999999.999", "DATA_PRODUCAO 3 DD/MM/YYYY"}},
        {"the last moved down",
         tres,
         [](LayoutScreensTest&, Editor& e) {
             // The row is chosen by moving the query instead of selecting in the grid, so the
             // button must work from the current record.
             e.Q_CamposSelecionados.last();
             e.BTN_Abaixo->click();
         },
         {"NUMERO_CAIXA 1 XXXXXXXXXX", "PESO 2 999999.999", "DATA_PRODUCAO 3 DD/MM/YYYY"}},
        {"a hidden mask kept through a move down and up",
         tres,
         [](LayoutScreensTest&, Editor& e) {
             EXPECT_EQ(linhasGrade(e).value(0), QStringLiteral("NUMERO_CAIXA 1 ")) << "the mask is hidden";
             escolhe(*e.cxGridSelecionado, {0});
             e.BTN_Abaixo->click();
             EXPECT_EQ(e.Q_CamposSelecionados.field(u"CAMPO").asString(), QStringLiteral("NUMERO_CAIXA"))
                 << "the moved field is the current one";
             // Record numbers start at 1 and grid rows at 0, so record 2 and the selected row 1
             // below are the same line.
             EXPECT_EQ(e.Q_CamposSelecionados.recNo(), 2);
             EXPECT_TRUE(e.cxGridSelecionado->selectionModel()->isRowSelected(1, {}));
             e.BTN_Abaixo->click();
             e.BTN_Acima->click();
             EXPECT_EQ(e.Q_CamposSelecionados.recNo(), 2);
         },
         {"PESO 1 999999.999", "NUMERO_CAIXA 2 XXXXXXXXXX", "DATA_PRODUCAO 3 DD/MM/YYYY"}},
        {"add all, remove all",
         {{"PESO", "9"}},
         [](LayoutScreensTest&, Editor& e) {
             e.BTN_TodosDireita->click();
             const int todos = e.Q_CamposDisponiveis.recordCount();
             // The layout already holds PESO and all the available fields are added on top of it,
             // PESO included, which makes one more than the available list.
             EXPECT_EQ(e.Q_CamposSelecionados.recordCount(), todos + 1);
             e.Q_CamposSelecionados.last();
             EXPECT_EQ(e.Q_CamposSelecionados.field(u"ORDEM").asInteger(), todos + 1);
             e.BTN_TodosEsquerda->click();
             EXPECT_TRUE(e.Q_CamposSelecionados.isEmpty());
             // With no fields left the format can be chosen again, the reverse of the lock that
             // the first added field sets.
             EXPECT_TRUE(e.DBCBX_TIPO->isEnabled());
         },
         {}},
        {"the available grid back on its row",
         {},
         [](LayoutScreensTest&, Editor& e) {
             // Row 7 of the grid is record 8. After the double click has added the field, the
             // available list must stand on that record again and not jump to the top, so a user
             // can go on from there.
             escolhe(*e.cxGrid_Campo, {7});
             EXPECT_EQ(e.Q_CamposDisponiveis.recNo(), 8);
             e.cxGrid_CampoDBTableViewCellDblClick();
             EXPECT_EQ(e.Q_CamposDisponiveis.recNo(), 8);
             EXPECT_EQ(e.Q_CamposSelecionados.recordCount(), 1);
         },
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 layout = usuario(c.antes);
        altera(layout, [&](Lista&, Editor& e) {
            c.acao(*this, e);
            if (c.nome == std::string("the same field added twice"))
                screenshot(e, QStringLiteral("editor_campos"));
        });
        // That case adds whichever field stands eighth in the available list, so its stored row
        // isn't compared with a set text; the count inside the case covers it.
        if (c.nome != std::string("the available grid back on its row")) {
            EXPECT_EQ(campos(layout), c.depois);
        }
        // Closes this case's list before the next one seeds its layout and opens a list of its
        // own.
        lista_.reset();
    }
}

TEST_F(LayoutScreensTest, ANewLayoutIsStoredBeforeItsFirstField)
{
    Lista& l = lista();
    qint64 novo = 0;
    modal.enqueue([&](QDialog& d) {
        auto& e = dynamic_cast<Editor&>(d);
        // The key is noted while the dialog is open, so the stored row can be found afterwards.
        novo = l.MainTable.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asInteger();
        e.DBChk_Expedicao->click();
        QTest::keyClicks(e.DBEdt_Descricao, QStringLiteral("SEM GRAVAR"));
        escolhe(*e.cxGrid_Campo, {0});
        // Adding a field has to store the layout's own row first, since the field row names it.
        // B_Grava is never clicked here, yet the description typed above is found in the table
        // after the dialog.
        e.BTN_MoverDireita->click();
        EXPECT_EQ(e.Q_CamposSelecionados.recordCount(), 1);
    });
    l.B_Novo->click();
    EXPECT_EQ(scalar("select concat(descricao, ' ', uso_interno) from zorla_ven.layout_arquivo_exp_rec"
                     " where id_layout_arquivo_exp_rec = " + std::to_string(novo)),
              "SEM GRAVAR 0");
    EXPECT_EQ(campos(novo).size(), 1);
}

TEST_F(LayoutScreensTest, WhoMayEditAMask)
{
    // mostra says whether the grid shows the mask, edita whether its cell can be opened. They are
    // separate because an internal layout shows its masks but takes no changes.
    struct Caso {
        const char* nome;
        QChar formato;
        int interno;
        const char* campo;
        bool mostra, edita;
    };
    const Caso casos[] = {
        {"fixed width, a field users may not change", u'F', 0, "NUMERO_CAIXA", true, true},
        {"comma separated, a field users may change", u'T', 0, "PESO", true, true},
        {"comma separated, a field users may not change", u'T', 0, "NUMERO_CAIXA", false, false},
        {"internal layout", u'T', 1, "NUMERO_CAIXA", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 layout = usuario({{c.campo, "XXXXXX"}}, c.formato, c.interno);
        altera(layout, [&](Lista&, Editor& e) {
            // When the mask is hidden, the second argument is empty and the expected text ends in
            // the space after the order.
            EXPECT_EQ(linhasGrade(e).value(0), QStringLiteral("%1 1 %2").arg(QString::fromLatin1(c.campo),
                                                                             c.mostra ? QStringLiteral("XXXXXX") : QString()));
            const int coluna = e.cxGridSelecionado->columnOfField(QStringLiteral("FORMATO"));
            EXPECT_EQ(e.cxGridSelecionado->canEditCell(0, coluna), c.edita);
            if (c.edita) {
                EXPECT_TRUE(digitaMascara(e, 0, QStringLiteral("XXXXXXXX")));
                // Read from the table while the editor is still open and before any save, which
                // shows that leaving the cell writes the mask.
                EXPECT_EQ(campos(layout).value(0), QStringLiteral("%1 1 XXXXXXXX").arg(QString::fromLatin1(c.campo)))
                    << "written at once";
            }
            // For an internal layout the save button, the description, the check boxes and both
            // button panels are disabled; for a user's layout they are all enabled.
            const bool livre = c.interno == 0;
            for (QWidget* w : std::initializer_list<QWidget*>{e.B_Grava, e.DBEdt_Descricao, e.DBChk_Expedicao,
                                                              e.DBChk_Recepcao, e.DBChk_Ativo, e.pnlBotoesMover,
                                                              e.pnlBotoesOrdem})
                EXPECT_EQ(w->isEnabled(), livre) << w->objectName().toStdString();
            // Holds in all four cases, as each layout is seeded with one field.
            EXPECT_FALSE(e.DBCBX_TIPO->isEnabled()) << "the layout has fields";
            if (c.interno)
                screenshot(e, QStringLiteral("editor_interno"));
        });
        lista_.reset();
    }
}

TEST_F(LayoutScreensTest, BlanksTakeOnlyXAndZerosOnlyZero)
{
    const qint64 layout = usuario({{"BRANCOS", "XX"}, {"ZEROS", "00"}});
    altera(layout, [&](Lista&, Editor& e) {
        // True although the mask is refused, because the cell did open; the refusal shows in the
        // message and in the editor that stays.
        EXPECT_TRUE(digitaMascara(e, 0, QStringLiteral("XX0")));
        EXPECT_EQ(messages.messages().value(0), QStringLiteral("Campo \"Brancos\" somente podem ser preenchidos com X."));
        QLineEdit* aberto = editorAberto(*e.cxGridSelecionado);
        ASSERT_NE(aberto, nullptr) << "the cell keeps its editor";
        // The refused text is left in place, so a user can correct it instead of typing it all
        // again.
        EXPECT_EQ(aberto->text(), QStringLiteral("XX0"));
        aberto->clear();
        QTest::keyClicks(aberto, QStringLiteral("XXXX"));
        // The second attempt goes through the editor that stayed open, so nothing has to reopen
        // the cell; "XXXX" is then stored.
        confirma(*e.cxGridSelecionado, aberto);
        // The blank between the zeros is what breaks the rule, since each character has to be 0.
        EXPECT_TRUE(digitaMascara(e, 1, QStringLiteral("0 0")));
        EXPECT_EQ(messages.messages().value(1), QStringLiteral("Campo \"Zeros\" somente podem ser preenchidos com 0."));
        aberto = editorAberto(*e.cxGridSelecionado);
        ASSERT_NE(aberto, nullptr);
        // Closing with a revert is what Esc does: the refused text is dropped, so ZEROS still has
        // its old "00" in the table.
        emit e.cxGridSelecionado->itemDelegate()->closeEditor(aberto, QAbstractItemDelegate::RevertModelCache);
        EXPECT_EQ(campos(layout), (QStringList{QStringLiteral("BRANCOS 1 XXXX"), QStringLiteral("ZEROS 2 00")}));

        e.BTN_Informacao->click();
        EXPECT_EQ(messages.messages().value(2), Editor::kAjudaFormato);
        EXPECT_TRUE(Editor::kAjudaFormato.contains(QStringLiteral("(padrão do Sistema)  ou 'HH' \npara formato 12 horas")));
    });
    EXPECT_EQ(messages.messages().size(), 3);
}

TEST_F(LayoutScreensTest, ADateColumnsMaskMustNameTheYear)
{
    // DATA_PRODUCAO is a date column and DIA a text one, so the same mask "DD/MM" is refused for
    // the first and accepted for the second.
    const qint64 layout = usuario({{"DATA_PRODUCAO", "DD/MM/YYYY"}, {"DIA", "XX"}});
    altera(layout, [&](Lista&, Editor& e) {
        EXPECT_TRUE(digitaMascara(e, 0, QStringLiteral("DD/MM")));
        EXPECT_EQ(messages.messages().value(0), QStringLiteral("A máscara do campo Data de Produção não informa o ano."));
        QLineEdit* aberto = editorAberto(*e.cxGridSelecionado);
        ASSERT_NE(aberto, nullptr) << "the cell keeps its editor";
        aberto->clear();
        // Two digits are enough to name the year, so "DD/MM/YY" is accepted where "DD/MM" was not.
        QTest::keyClicks(aberto, QStringLiteral("DD/MM/YY"));
        confirma(*e.cxGridSelecionado, aberto);
        EXPECT_TRUE(digitaMascara(e, 1, QStringLiteral("DD/MM"))) << "a text column takes any mask";
        EXPECT_EQ(campos(layout), (QStringList{QStringLiteral("DATA_PRODUCAO 1 DD/MM/YY"), QStringLiteral("DIA 2 DD/MM")}));
        // A text mask reads the date as written, which the reading checks; a time alone names no year either.
        EXPECT_TRUE(digitaMascara(e, 0, QStringLiteral("XXXXXXXXXX")));
        EXPECT_EQ(campos(layout), (QStringList{QStringLiteral("DATA_PRODUCAO 1 XXXXXXXXXX"), QStringLiteral("DIA 2 DD/MM")}));
        // Written in lower case, the time mask is still recognised as a date and time mask and not
        // taken for plain text, and is refused for naming no year.
        EXPECT_TRUE(digitaMascara(e, 0, QStringLiteral("hh24:mi")));
        EXPECT_EQ(messages.messages().value(1), QStringLiteral("A máscara do campo Data de Produção não informa o ano."));
        aberto = editorAberto(*e.cxGridSelecionado);
        ASSERT_NE(aberto, nullptr);
        emit e.cxGridSelecionado->itemDelegate()->closeEditor(aberto, QAbstractItemDelegate::RevertModelCache);
        // Unchanged since the last accepted mask: the reverted time mask has left no trace in the
        // table.
        EXPECT_EQ(campos(layout), (QStringList{QStringLiteral("DATA_PRODUCAO 1 XXXXXXXXXX"), QStringLiteral("DIA 2 DD/MM")}));
    });
    // Just the two refusals; the two-digit year, the text mask and the mask on DIA raise no
    // message.
    EXPECT_EQ(messages.messages().size(), 2);
}

TEST_F(LayoutScreensTest, TheFormatOfAStoredLayoutIsWrittenAtOnce)
{
    // Seeded without fields, because a single field would lock the format box.
    const qint64 layout = usuario({}, u'T');
    altera(layout, [&](Lista& l, Editor& e) {
        ASSERT_TRUE(e.DBCBX_TIPO->isEnabled());
        QTest::keyClicks(e.DBCBX_TIPO, QStringLiteral("J"));
        // Index 0 is the comma-separated format that the layout was seeded with, so the typed
        // letter didn't choose another.
        EXPECT_EQ(e.DBCBX_TIPO->currentIndex(), 0) << "typing is ignored";
        e.DBCBX_TIPO->setCurrentIndex(3);
        // The handler is called directly after the index is set from code, so the test doesn't
        // depend on which signal of the box starts it. Index 3 is stored as "J".
        e.DBCBX_TIPOChange();
        EXPECT_EQ(scalar("select formato from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = "
                         + std::to_string(layout)),
                  "J");
        // Writing the format posts the row, which ends editing. The editor has to take it up
        // again, or the other boxes would have no row in edit to write to.
        EXPECT_EQ(l.MainTable.state(), db::DsState::Edit) << "back in editing";
    });
}

TEST_F(LayoutScreensTest, DeletingALayoutThatAnImportUsesKeepsItAndItsFields)
{
    const qint64 layout = usuario({{"NUMERO_CAIXA", "XXXXXXXXXX"}, {"PESO", "999999.999"}});
    const qint64 fornecedor = seed->fornecedor({.layout = layout});
    // This import names the layout, so the database refuses to delete the layout's row.
    seed->importacao({.fornecedor = fornecedor, .layout = layout});
    Lista& l = lista();
    ASSERT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), layout));
    // The answer is lined up before the click, as the question is asked while the click is
    // running.
    messages.expectQuestion(ui::Button::Yes, QStringLiteral("Deseja excluir registro?"));
    QString erro;
    // The refusal arrives as an error dialog, which is modal as well, so its text is picked up by
    // a queued step.
    modal.enqueue([&](QDialog& d) { erro = dynamic_cast<TF_Erro&>(d).Memo1->toPlainText(); });
    l.B_Exclui->click();
    EXPECT_FALSE(erro.isEmpty());
    // Both fields have to be there after the refusal: deleting a layout removes its fields too,
    // and a failed delete must undo the whole of it.
    EXPECT_EQ(campos(layout).size(), 2) << "the fields are back";
    EXPECT_EQ(scalar("select count(*) from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = "
                     + std::to_string(layout)),
              "1");
    EXPECT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), layout));

    // A layout no import uses goes with its fields.
    const qint64 livre = usuario({{"PESO", "9"}});
    // This layout was seeded after the list was shown, so the list has to be read again before it
    // can be found.
    l.AtualizaFiltroLayout(0);
    ASSERT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), livre));
    messages.expectQuestion(ui::Button::Yes);
    l.B_Exclui->click();
    EXPECT_TRUE(campos(livre).isEmpty());
    EXPECT_EQ(scalar("select count(*) from zorla_ven.layout_arquivo_exp_rec where id_layout_arquivo_exp_rec = "
                     + std::to_string(livre)),
              "0");
}

TEST_F(LayoutScreensTest, CopyChecksAndCopies)
{
    const qint64 origem = usuario({{"NUMERO_CAIXA", "XXXXXXXXXX"}, {"PESO", "999999.999"}, {"DATA_PRODUCAO", "DD/MM/YYYY"}},
                                  u'F');
    // Shipping is switched off so that the two flags differ. A copy that swapped them, or set
    // both, would not give the "01" expected below.
    seed->exec(QStringLiteral("update zorla_ven.layout_arquivo_exp_rec set expedicao = 0 where id_layout_arquivo_exp_rec = $1"),
               {origem});
    // 1000 past the highest key, so no layout has this number.
    const qint64 ausente = std::stoll(scalar("select max(id_layout_arquivo_exp_rec) + 1000 from zorla_ven.layout_arquivo_exp_rec"));
    const QString naoExiste = QStringLiteral("Layout Origem %1 não existe!").arg(ausente);
    Lista& l = lista();
    ASSERT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), origem));
    modal.enqueue([&](QDialog& d) {
        auto& c = dynamic_cast<Copia&>(d);
        // The copy screen opens with the list's current layout as its source, already described
        // and with its format chosen.
        EXPECT_EQ(c.edtLayoutOrigem->Value(), double(origem));
        EXPECT_EQ(c.lblLayoutOrigem->text(), QStringLiteral("LAYOUT DO EDITOR"));
        EXPECT_EQ(c.cbxFormato->currentText(), QStringLiteral("Texto Fixo"));
        screenshot(c, QStringLiteral("copiar"));

        // A source without a layout, on leaving the box and on saving.
        c.edtLayoutOrigem->setValue(double(ausente));
        // Aborting keeps the user on the box. The step also empties the number and the
        // description, so the save that follows complains of a missing source and not of an
        // unknown one.
        EXPECT_THROW(c.edtLayoutOrigemExit(), SilentAbort) << "the exit step aborts";
        EXPECT_EQ(messages.messages().value(0), naoExiste);
        EXPECT_EQ(c.edtLayoutOrigem->Value(), 0);
        EXPECT_TRUE(c.lblLayoutOrigem->text().isEmpty());
        c.B_Grava->click();
        EXPECT_EQ(messages.messages().value(1), QStringLiteral("Campo Layout Origem, obrigatório informar"));
        // This time the exit step isn't run, so the save has to find out by itself that the layout
        // doesn't exist.
        c.edtLayoutOrigem->setValue(double(ausente));
        c.B_Grava->click();
        EXPECT_EQ(messages.messages().value(2), naoExiste);

        c.edtLayoutOrigem->setValue(double(origem));
        // Two characters, one short of the minimum of 3; "ABC" below is the shortest description
        // accepted.
        c.edtDescricaoDestino->setText(QStringLiteral("AB"));
        c.B_Grava->click();
        EXPECT_EQ(messages.messages().value(3),
                  QStringLiteral("Campo Descrição Layout Destino, obrigatório ter no mínimo o tamanho de 3 caracteres."));
        EXPECT_TRUE(c.isVisible());
        c.edtDescricaoDestino->setText(QStringLiteral("ABC"));
        // Another format than the source's: the copy takes the one chosen here, so an F layout
        // gives a P copy.
        c.cbxFormato->setCurrentIndex(1);
        c.B_Grava->click();
        EXPECT_EQ(messages.messages().value(4),
                  QStringLiteral("Procedimento de cópia do Layout Arquivo Expedição/Recepção Nº %1, Concluído com sucesso!")
                      .arg(origem));
        EXPECT_FALSE(c.isVisible());
    });
    l.B_Pesquisa_Principal->click();
    const std::string copia = scalar("select max(id_layout_arquivo_exp_rec) from zorla_ven.layout_arquivo_exp_rec where descricao = 'ABC'");
    // Without a copy the text is empty, and std::stoll below would throw on it.
    ASSERT_FALSE(copia.empty());
    EXPECT_EQ(scalar("select concat(expedicao, recepcao, formato, ativo, uso_interno) from zorla_ven.layout_arquivo_exp_rec"
                     " where id_layout_arquivo_exp_rec = " + copia),
              "01P10");
    // Compares name, order and mask of each row; the keys are left out of campos() and checked by
    // the query that follows.
    EXPECT_EQ(campos(std::stoll(copia)), campos(origem));
    EXPECT_EQ(scalar("select count(*) from zorla_ven.layout_exp_rec_campos a join zorla_ven.layout_exp_rec_campos b"
                     " on a.id_layout_exp_rec_campos = b.id_layout_exp_rec_campos"
                     " where a.id_layout_arquivo_exp_rec = " + copia + " and b.id_layout_arquivo_exp_rec = "
                     + std::to_string(origem)),
              "0") << "new keys";
    // The list was open before the copy existed, so finding the new row means that it was read
    // again.
    EXPECT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), std::stoll(copia)))
        << "the list is read again";
}

// The copy's new description takes as many characters as the layout's description holds: a longer paste keeps what
// fits with a beep, a key beyond it beeps, and the copy stores the description as the box shows it.
TEST_F(LayoutScreensTest, TheCopysDescriptionStopsAtItsSizePasteIncluded)
{
    const qint64 origem = usuario({{"PESO", "9"}});
    // Counts the beeps since the start of the log, so the expected numbers below add up: 1 after
    // the paste, 2 after the key.
    auto beeps = [&] {
        int n = 0;
        for (const auto& e : messages.log())
            n += e.type == ui::ScriptedMessageService::Entry::Type::Beep ? 1 : 0;
        return n;
    };
    // 6 characters and 9994 more make 10000, a hundred times what the box takes; the letters in
    // front show that the beginning is what is kept.
    const QString longa = QStringLiteral("COPIA ") + QString(9994, u'L');
    Lista& l = lista();
    ASSERT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), origem));
    modal.enqueue([&](QDialog& d) {
        auto& c = dynamic_cast<Copia&>(d);
        c.edtDescricaoDestino->setFocus(Qt::TabFocusReason);
        // Everything is selected so that the paste replaces whatever the box opened with.
        c.edtDescricaoDestino->selectAll();
        QApplication::clipboard()->setText(longa);
        c.edtDescricaoDestino->paste();
        EXPECT_EQ(c.edtDescricaoDestino->text(), longa.left(100));
        EXPECT_EQ(beeps(), 1) << "the cut paste beeps";
        // Moves to the end without selecting. With text still selected, the key would replace it
        // and find room, and there would be no beep.
        c.edtDescricaoDestino->end(false);
        QTest::keyClicks(c.edtDescricaoDestino, QStringLiteral("X"));
        EXPECT_EQ(c.edtDescricaoDestino->text(), longa.left(100));
        EXPECT_EQ(beeps(), 2) << "a key beyond the size beeps";
        c.B_Grava->click();
        EXPECT_FALSE(c.isVisible());
    });
    l.B_Pesquisa_Principal->click();
    // Compared with the whole 100 characters, so a description shortened once more on its way to
    // the table would not be found.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.layout_arquivo_exp_rec where descricao = '"
                     + longa.left(100).toStdString() + "'"),
              "1");
}

// In each of the library's languages, the list's "&Copiar" underlines a letter of its own, and so do the copy's and the
// editor's commands.
TEST_F(LayoutScreensTest, NoTwoCommandsShareAMnemonicInAnyLanguage)
{
    const qint64 layout = usuario({{"PESO", "9"}});
    // The language is shared by the whole program, so it is set back to 1 on leaving the test,
    // also when an ASSERT ends it early.
    const auto restore = qScopeGuard([] { DataModule_Library->siLangDispatcher_Main.setActiveLanguage(1); });
    for (int idioma = 1; idioma <= 3; ++idioma) {
        SCOPED_TRACE(idioma);
        DataModule_Library->siLangDispatcher_Main.setActiveLanguage(idioma);
        // A new list for each language, opened after the switch, so its texts are checked as a
        // user of that language first sees them.
        Lista& l = lista();
        EXPECT_EQ(test::sharedMnemonics(l), QStringList()) << "the list";
        // Both the copy and the editor open on the current row, so one lookup serves the two
        // clicks below.
        ASSERT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), layout));
        modal.enqueue([&](QDialog& d) { EXPECT_EQ(test::sharedMnemonics(d), QStringList()) << "the copy"; });
        l.B_Pesquisa_Principal->click();
        modal.enqueue([&](QDialog& d) { EXPECT_EQ(test::sharedMnemonics(d), QStringList()) << "the editor"; });
        l.B_Altera->click();
    }
}

TEST_F(LayoutScreensTest, AFailingCopyLeavesTheScreenOpenWithTheError)
{
    const qint64 origem = usuario({{"PESO", "9"}});
    Lista& l = lista();
    ASSERT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), origem));
    // The database refuses the copy: a description longer than the column.
    QString erro;
    modal.enqueue([&](QDialog& d) {
        auto& c = dynamic_cast<Copia&>(d);
        // Lifts the limit of the box, which would otherwise cut the text before it reached the
        // database.
        c.edtDescricaoDestino->setMaxLength(32767);
        c.edtDescricaoDestino->setText(QString(150, u'A'));
        // Queued from within the copy's own step, since the error dialog opens on top of it while
        // its save is still running.
        modal.enqueue([&](QDialog& e) { erro = dynamic_cast<TF_Erro&>(e).Memo1->toPlainText(); });
        c.B_Grava->click();
        // The screen closes after a successful copy and stays after a failed one, so the user can
        // correct the description and try again.
        EXPECT_TRUE(c.isVisible());
    });
    l.B_Pesquisa_Principal->click();
    EXPECT_FALSE(erro.isEmpty());
    // The refused copy has left no layout behind, not even one with a shortened description.
    EXPECT_EQ(scalar("select count(*) from zorla_ven.layout_arquivo_exp_rec where descricao like 'AAAA%'"), "0");
}

// The copy is one call of the database's function outside any transaction: the statement is its own commit. The
// server ends the clerk's session as the copy writes its layout and inside the statement's commit: the answer never
// comes, so the one message says the outcome cannot be known (the server rolled the copy back), and once the host
// hands a connection over the same copy goes through.
TEST_F(LayoutScreensTest, ACopyWhoseAnswerIsLostIsToldAsUnknownAndGoesThroughOnceTheConnectionIsBack)
{
    const qint64 origem = usuario({{"PESO", "9"}});
    const QString incerto = platformText(PlatformMsg::ConnectionLostCommitUnknown);
    for (const auto momento : {zorla::test::Momento::AntesDoCommit, zorla::test::Momento::NoCommit}) {
        SCOPED_TRACE(zorla::test::nomeDoMomento(momento));
        // Each round has a description of its own; otherwise the copy stored at the end of the
        // first would upset the count of zero in the second.
        const std::string descricao = momento == zorla::test::Momento::NoCommit ? "COPIA NO COMMIT" : "COPIA ANTES";
        messages.clear();
        Lista& l = lista();
        ASSERT_TRUE(l.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), origem));
        // Collects what reaches the application's exception handler, so an error shown that way
        // and one shown as a message can be counted together.
        QStringList erros;
        auto& app = ui::LibraryApp::instance();
        app.setExceptionHandler([&](const std::exception& e) { erros << ui::LibraryApp::technicalText(e); });
        modal.enqueue([&](QDialog& d) {
            auto& c = dynamic_cast<Copia&>(d);
            c.edtDescricaoDestino->setText(QString::fromStdString(descricao));
            {
                // The cut is tied to this block: it is armed just before the save and its object
                // is gone before the screen is closed.
                zorla::test::CorteNoCommit corte(*testDb, host.get(), *db::Database::find(u"Data_Base"), momento,
                                                 "zorla_ven.layout_arquivo_exp_rec");
                c.B_Grava->click();
            }
            // A failed copy leaves the screen open, so the step closes it itself to let the click
            // on the list return.
            c.close();
        });
        l.B_Pesquisa_Principal->click();
        // The handler is replaced before the first ASSERT, because the one above holds a reference
        // to erros, which ends with this round.
        app.setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
        const QStringList lidas = messages.messages() + erros;
        // One entry over both ways of telling the user: none would hide the loss, two would report
        // it twice.
        ASSERT_EQ(lidas.size(), 1) << lidas.join(u'|').toStdString();
        EXPECT_TRUE(lidas.constFirst().contains(incerto)) << lidas.constFirst().toStdString();
        // The count is what makes the message honest here: the copy wasn't stored, so trying again
        // can't produce a second one.
        EXPECT_EQ(scalar("select count(*) from zorla_ven.layout_arquivo_exp_rec where descricao = '" + descricao + "'"),
                  "0");
        // The host's session back and handed over: the same copy is stored.
        PQreset(host.get());
        ASSERT_EQ(PQstatus(host.get()), CONNECTION_OK);
        zorla::test::execOrThrow(host.get(), "select pkg_zorla.set_empresa(1)");
        host::DBSync(nullptr, host.get(), nullptr);
        // Drops the message about the lost connection, so the count below covers the second
        // attempt alone.
        messages.clear();
        // A new list replaces the one that was open when the connection was lost, and reads its
        // rows over the connection just handed over.
        Lista& outra = lista();
        ASSERT_TRUE(outra.MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), origem));
        modal.enqueue([&](QDialog& d) {
            auto& c = dynamic_cast<Copia&>(d);
            c.edtDescricaoDestino->setText(QString::fromStdString(descricao));
            c.B_Grava->click();
        });
        outra.B_Pesquisa_Principal->click();
        EXPECT_EQ(messages.messages().size(), 1) << messages.messages().join(u'|').toStdString();
        EXPECT_TRUE(messages.messages().value(0).startsWith(QStringLiteral("Procedimento de cópia")));
        // Exactly one: the attempt that was cut off has added nothing, and the repeated one has
        // stored its copy.
        EXPECT_EQ(scalar("select count(*) from zorla_ven.layout_arquivo_exp_rec where descricao = '" + descricao + "'"),
                  "1");
    }
}

TEST_F(LayoutScreensTest, TheCopysSourceComesFromTheSearchOverAllLayouts)
{
    // Inactive on purpose: the list shows active layouts when it opens, whereas this search has to
    // offer the others too.
    const qint64 inativo = seed->layout({.descricao = "PESQUISADO INATIVO", .ativo = 0});
    // The screen is created on its own, without a list, so its source can come from nowhere but
    // the search.
    auto c = TF_Global_Form5::create<Copia>(ui::LibraryApp::instance().ownerWindow());
    QString sql;
    modal.enqueue([&](QDialog& d) {
        auto& p = dynamic_cast<TF_PesquisaGlobal5&>(d);
        // The headings are compared in order, as they are the columns that a user sees in the
        // search.
        QStringList colunas;
        for (int i = 0; i < p.Query.fieldCount(); ++i)
            colunas << p.Query.fieldAt(i).name();
        EXPECT_EQ(colunas, (QStringList{QStringLiteral("ID"), QStringLiteral("Descrição"), QStringLiteral("Tipo"),
                                        QStringLiteral("Formato"), QStringLiteral("Ativo"), QStringLiteral("Uso Interno")}));
        // Picks the layout by its key, and the OK button then returns the current row to the copy
        // screen.
        ASSERT_TRUE(p.Query.locate(QStringLiteral("ID"), inativo));
        p.B_OK->click();
    });
    c->b_AgenteClick();
    // The search hands back both parts, the number for the box and the description for the label
    // beside it.
    EXPECT_EQ(c->edtLayoutOrigem->Value(), double(inativo));
    EXPECT_EQ(c->lblLayoutOrigem->text(), QStringLiteral("PESQUISADO INATIVO"));
}
