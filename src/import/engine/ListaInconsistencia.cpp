/*
 * Keeps the problems found in a file as rows of an in-memory dataset and lays out the report that
 * prints them. Readers append through GravaInconsistencia, which also raises the flag the engine
 * tests to refuse a file; VoltaA takes rows and flag back to an earlier count when a pass is given
 * up. The report is bound to the dataset by column name alone, so the names set in the
 * constructor, those written and those printed must stay the same.
 */
#include "import/engine/ListaInconsistencia.h"

#include "platform/db/Field.h"
#include "platform/format/Text.h"

namespace zorla {

using namespace report;

QString CortaTexto(const QString& texto, int largura)
{
    return fmt::leftChars(texto, largura);
}

ListaInconsistencia::ListaInconsistencia()
{
    Q_Inconsistencia.setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia.addField(QStringLiteral("ID_IMPORTACAO_PRODUTO_ARQUIVO"), db::FieldType::Integer);
    // The size given here is also the cutting width: GravaInconsistencia reads it back from the
    // field, so a column is widened in this one place.
    Q_Inconsistencia.addField(QStringLiteral("ARQUIVO"), db::FieldType::String, 60);
    Q_Inconsistencia.addField(QStringLiteral("LINHA"), db::FieldType::Integer);
    Q_Inconsistencia.addField(QStringLiteral("POSICAO"), db::FieldType::String, 10);
    Q_Inconsistencia.addField(QStringLiteral("CONTEUDO"), db::FieldType::String, 30);
    Q_Inconsistencia.addField(QStringLiteral("ERRO"), db::FieldType::String, 500);
    Q_Inconsistencia.open();
}

void ListaInconsistencia::GravaInconsistencia(int idArquivo, int linha, const QVariant& arquivo,
                                              const QVariant& posicao, const QVariant& conteudo, const QVariant& erro)
{
    db::DataSet& q = Q_Inconsistencia;
    // A list someone closed is opened again here, so a reader can write without checking its
    // state.
    if (!q.active())
        q.open();
    q.append();
    // Cuts by the field's own size: an ERRO of 700 characters keeps its first 500, and a shorter
    // text goes in whole.
    const auto texto = [&q](const char* campo, const QVariant& valor) {
        db::Field& f = q.field(QString::fromLatin1(campo));
        f.setValue(CortaTexto(db::variantToText(valor), f.size()));
    };
    q.field(u"ID_IMPORTACAO_PRODUTO_ARQUIVO").setAsInteger(idArquivo);
    texto("ARQUIVO", arquivo);
    q.field(u"LINHA").setAsInteger(linha);
    texto("POSICAO", posicao);
    texto("CONTEUDO", conteudo);
    texto("ERRO", erro);
    q.post();
    // Raised only after the post, so a row that fails on its way leaves the flag as it was.
    gerouInconsistencia = true;
}

void ListaInconsistencia::Esvazia()
{
    Q_Inconsistencia.close();
    Q_Inconsistencia.open();
}

void ListaInconsistencia::VoltaA(int linhas)
{
    db::DataSet& q = Q_Inconsistencia;
    // Nothing to keep: closing and reopening replaces the removal row by row, and also leaves a
    // closed list open.
    if (linhas <= 0) {
        Esvazia();
    } else {
        q.disableControls();
        // Rows are appended, so the latest stand last and are removed from the end. With 5 rows
        // and linhas at 3, the fifth goes, then the fourth, and the loop stops; a count at or
        // above the rows held removes nothing.
        while (q.recordCount() > linhas) {
            q.last();
            q.remove();
        }
        q.enableControls();
    }
    // Set from what remains, whichever reading wrote it: rows that were there before the abandoned
    // pass keep the flag raised.
    gerouInconsistencia = Linhas() > 0;
}

void MontaRelInconsistencia(BandReport& r, db::DataSet& lista)
{
    const ReportFont fonte{QStringLiteral("Arial"), 8, false};
    const ReportFont negrito{QStringLiteral("Arial"), 8, true};
    const ReportFont titulo{QStringLiteral("Arial"), 12, true};

    r.page = PageSetup::a4(Orientation::Portrait, {6.35, 6.35, 6.35, 19.05});
    r.options.firstPageHeader = true;
    r.options.lastPageFooter = true;
    r.options.printIfEmpty = true;
    r.title = QStringLiteral("Importação de Produtos");
    r.dataSet = &lista;
    // Read after the page is set up, since the width follows from the paper and its margins; the
    // positions measured from the right edge depend on it.
    const double largura = r.bandWidthMm();
    // Columns: line, position, content, then the message takes the rest of the width.
    const double xLinha = 0, xPosicao = 16, xConteudo = 36, xErro = 90;

    Band& cabecalho = r.addBand(BandKind::PageHeader, QStringLiteral("ppHeaderBand1"), 24);
    Element& t = cabecalho.addLabel(QStringLiteral("ppLabelTitulo"), {0, 1, largura, 6}, QStringLiteral("Importação de Produtos"));
    t.font = titulo;
    t.align = Align::Center;
    Element& rotuloArquivo = cabecalho.addLabel(QStringLiteral("ppLabelArquivo"), {0, 10, 14, 4}, QStringLiteral("Arquivo: "));
    rotuloArquivo.font = negrito;
    Element& arquivo = cabecalho.addField(QStringLiteral("ppDBTextArquivo"), {14, 10, largura - 14, 4}, QStringLiteral("ARQUIVO"));
    arquivo.font = fonte;
    cabecalho.addShape(QStringLiteral("ppLine1"), {0, 16, largura, 0.5}, ShapeKind::HorizontalLine);
    // The titles take their x from the same constants as the detail memos below, so moving a
    // column moves both.
    const struct {
        const char* nome;
        double x;
        const char* texto;
    } titulos[] = {{"ppLabelLinha", xLinha, "Linha"},
                   {"ppLabelPosicao", xPosicao, "Posição"},
                   {"ppLabelConteudo", xConteudo, "Conteúdo"},
                   {"ppLabelErro", xErro, "Erro"}};
    for (const auto& c : titulos) {
        // The width of 0 is only a start, as autoSize fits the label to its text. The titles hold
        // accented letters and need fromUtf8; the element names are plain ASCII.
        Element& e = cabecalho.addLabel(QString::fromLatin1(c.nome), {c.x, 17.2, 0, 4}, QString::fromUtf8(c.texto));
        e.font = negrito;
        e.autoSize = true;
    }
    cabecalho.addShape(QStringLiteral("ppLine2"), {0, 21.7, largura, 0.5}, ShapeKind::HorizontalLine);

    // Each text is a memo: the line grows with the longest of them.
    Band& detalhe = r.addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 4.5);
    // Here ate is where the next column starts, and the memo's width leaves 2 mm free before it:
    // LINHA runs from 0 to 16 and gets 14 mm, CONTEUDO from 36 to 90 and gets 52. The last column
    // has no neighbour, so its ate adds the 2 mm back and the message reaches the right edge.
    const struct {
        const char* nome;
        const char* campo;
        double x;
        double ate;
    } campos[] = {{"ppDBMemoLinha", "LINHA", xLinha, xPosicao},
                  {"ppDBMemoPosicao", "POSICAO", xPosicao, xConteudo},
                  {"ppDBMemoConteudo", "CONTEUDO", xConteudo, xErro},
                  {"ppDBMemoErro", "ERRO", xErro, largura + 2}};
    for (const auto& c : campos) {
        Element& e = detalhe.addMemo(QString::fromLatin1(c.nome), {c.x, 0.4, c.ate - c.x - 2, 4},
                                     QString::fromLatin1(c.campo));
        e.font = fonte;
    }

    Band& rodape = r.addBand(BandKind::PageFooter, QStringLiteral("ppFooterBand1"), 9);
    rodape.addShape(QStringLiteral("ppLine3"), {0, 0, largura, 0.5}, ShapeKind::HorizontalLine);
    Element& sistema = rodape.addLabel(QStringLiteral("ppLabelSistema"), {0, 2, 0, 4},
                                       QStringLiteral("Brevanto - Sistemas Corporativos"));
    sistema.font = fonte;
    sistema.autoSize = true;
    Element& emissao = rodape.addSysData(QStringLiteral("ppSystemVariableEmissao"), {80, 2, 50, 4}, SysKind::DateTime,
                                         QStringLiteral("Emissão: "));
    emissao.font = fonte;
    // Case matters in the pattern: MM is the month and mm the minutes.
    emissao.format = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); };
    // Right-aligned in a box ending 14 mm from the right edge, while the page count starts at 13.5
    // mm from it, so the two elements read as one phrase, such as "Página 1 de 3". Moving one
    // means moving the other.
    Element& pagina = rodape.addSysData(QStringLiteral("ppSystemVariablePagina"), {largura - 30, 2, 16, 4},
                                        SysKind::PageNumber, QStringLiteral("Página "));
    pagina.font = fonte;
    pagina.align = Align::Right;
    Element& paginas = rodape.addSysData(QStringLiteral("ppSystemVariablePaginas"), {largura - 13.5, 2, 13.5, 4},
                                         SysKind::PageCount, QStringLiteral("de "));
    paginas.font = fonte;
}

}  // namespace zorla
