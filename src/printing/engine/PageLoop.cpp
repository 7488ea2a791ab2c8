/*
 * Runs the lines of a document from page to page: the report's items, a closing line, an
 * observation in one of several shapes, then lines written without a page test. All of them share
 * the loop's current line, page totals and page-break state. Apart from the items' breaks, a break
 * is at first only noted: labels and fillers wait in a list, and the first text with real content
 * makes the loop print the frame, the marker and the new page. A break still waiting at the end is
 * dropped, so no page opens just for fillers. The item lines must come first, as the closing line
 * and the marker are placed from where they stopped.
 */
#include "printing/engine/PageLoop.h"

#include "framework/Rotinas.h"
#include "platform/format/Text.h"
#include "platform/textprint/Geometry.h"
#include "printing/form/TF_CertificadoInspecao.h"

#include <algorithm>

namespace zorla::pageloop {

// A `corte` of 0 or less prints the column whole; above 0 it keeps that many characters from the
// left. The field name is captured by value, so the column may outlive the caller's string.
ColunaItem TextoItem(int coluna, const QString& campo, Write write, int corte)
{
    return {coluna, write, [campo, corte](db::DataSet& ds) {
                const QString texto = layout::Texto(ds, campo);
                return corte > 0 ? fmt::leftChars(texto, corte) : texto;
            }};
}

ColunaItem PesoItem(int coluna, int largura, Write write, const QString& campo)
{
    return {coluna, write, [campo, largura](db::DataSet& ds) { return layout::Peso(layout::Numero(ds, campo), largura); },
            layout::Especie::Valor};
}

ColunaItem QuantidadeItem(int coluna, int largura, Write write, const QString& campo)
{
    return {coluna, write,
            [campo, largura](db::DataSet& ds) { return layout::Quantidade(layout::Numero(ds, campo), largura); },
            layout::Especie::Valor};
}

// A setting left empty keeps what the printer already has, so a layout names just what it changes.
void ajusta(textprint::TextPagePrinter& impressora, const Ajuste& a)
{
    if (a.linhas)
        impressora.setTamanhoQteLinhas(*a.linhas);
    if (a.colunas)
        impressora.setTamanhoQteColunas(*a.colunas);
    if (a.lpp)
        impressora.setTamanhoQteLPP(textprint::lineSpacingFromOrdinal(*a.lpp));
    if (a.pitch)
        impressora.setFonteTamanhoPadrao(textprint::pitchFromOrdinal(*a.pitch));
}

// --- Observation strategies ----------------------------------------------------------------------------------

QStringList cortaFatias(const QString& texto, int largura, int maximo)
{
    QStringList fatias;
    // A width of 0 would never move the start forward, and the loop below would not end.
    if (largura <= 0)
        return fatias;
    const QString aparado = layout::Trim(texto);
    // With 200 trimmed characters and a width of 82 the slices start at 0, 82 and 164, the last
    // holding 36. A `maximo` of 0 sets no limit.
    for (qsizetype inicio = 0; inicio < aparado.size(); inicio += largura) {
        if (maximo > 0 && fatias.size() == maximo)
            break;
        // Each slice is trimmed after the cut, so the cut positions do not shift. A slice of
        // blanks stays in the list as an empty text and still takes its line.
        fatias << RetiraQuebraLinha(layout::Trim(aparado.mid(inicio, largura)));
    }
    return fatias;
}

FatiasFixas::FatiasFixas(const QString& texto, const Fatias& regra, std::function<void(Loop&)> aposUltima)
    : texto_(texto), regra_(regra), aposUltima_(std::move(aposUltima))
{
}

void FatiasFixas::imprime(Loop& loop)
{
    const QStringList fatias = cortaFatias(texto_, regra_.largura, regra_.maximo);
    for (qsizetype i = 0; i < fatias.size(); ++i) {
        // A slice that "CONTINUA..." would cut goes on the next page whole.
        if (!loop.cheia() && loop.antesDoMarcador(regra_.coluna, fatias.at(i), fatias.size() - i))
            loop.quebra(FrameOccasion::CompletionPageEnd);
        loop.linha(regra_.coluna, fatias.at(i), regra_.write);
    }
    // The callback runs when the slices reach the maximum exactly; a shorter text, or a rule
    // without a maximum, skips it.
    if (aposUltima_ && regra_.maximo > 0 && fatias.size() == regra_.maximo)
        aposUltima_(loop);
}

FatiasTextoInteiro::FatiasTextoInteiro(const QString& texto, int largura, int coluna, Write write)
    : fatias_(texto, Fatias{largura, coluna, write, 0})
{
}

void FatiasTextoInteiro::imprime(Loop& loop)
{
    fatias_.imprime(loop);
}

QString textoLinhaMemo(const LinhasMemo& regra, const QString& linha)
{
    switch (regra.texto) {
    case LinhasMemo::Texto::Recuado:
        break;
    case LinhasMemo::Texto::Justificado: {
        // A line the memo wrapped ends on the blank it wrapped at: that blank is the control's, not a gap of
        // the text, and left in place it would stop the justified line one column short of the width.
        qsizetype fim = linha.size();
        while (fim > 0 && linha.at(fim - 1) == u' ')
            --fim;
        return QLatin1Char(' ') + JustificaTexto(linha.left(fim), regra.largura);
    }
    case LinhasMemo::Texto::Cortado:
        return QLatin1Char(' ') + fmt::leftChars(linha, regra.largura);
    case LinhasMemo::Texto::Fatia:
        break;
    }
    return QStringLiteral("      ") + linha;
}

// Slices are counted on the untrimmed text: with a width of 80, index 2 takes characters 160 to
// 239. An index past the rule's slices or past the text's end gives an empty text, which the
// caller turns into a bare line.
QString fatiaLinhaMemo(const LinhasMemo& regra, const QString& texto, int indice)
{
    if (regra.largura <= 0 || indice < 0 || indice >= regra.fatias)
        return {};
    return RetiraQuebraLinha(layout::Trim(texto.mid(qsizetype(indice) * regra.largura, regra.largura)));
}

LinhasComRotulo::LinhasComRotulo(const QStringList& linhas, const LinhasMemo& regra, const QString& texto)
    : linhas_(linhas), regra_(regra), texto_(texto)
{
}

LinhasComRotulo::LinhasComRotulo(const QStringList& linhas, int coluna, Write write)
    : LinhasComRotulo(linhas, LinhasMemo{.rotulo = RotuloObservacao,
                                         .colunaRotulo = coluna,
                                         .writeRotulo = write,
                                         .colunaTexto = coluna,
                                         .writeTexto = write,
                                         .texto = LinhasMemo::Texto::Recuado})
{
}

// Works in two passes, because the test against the marker needs to know how many lines with
// content are still to come. With five lines whose last content is at index 2, the first line
// counts 3 remaining and the last two count 0. For slices, `linhas_` gives just the number of
// lines.
void LinhasComRotulo::imprime(Loop& loop)
{
    QStringList textos;
    qsizetype ultimo = -1;  // the last line with more than a filler: the lines after it open no page
    for (qsizetype i = 0; i < linhas_.size(); ++i) {
        textos << (regra_.texto == LinhasMemo::Texto::Fatia ? fatiaLinhaMemo(regra_, texto_, int(i))
                                                            : textoLinhaMemo(regra_, linhas_.at(i)));
        if (Loop::conteudo(textos.last()))
            ultimo = i;
    }
    for (qsizetype i = 0; i < textos.size(); ++i) {
        const QString& texto = textos.at(i);
        // A line that "CONTINUA..." would cut goes on the next page whole.
        if (loop.cheia(regra_.linhas) ||
            loop.antesDoMarcador(regra_.colunaTexto, texto, std::max<qsizetype>(0, ultimo - i + 1), regra_.linhas))
            loop.quebra(FrameOccasion::ObservationPageEnd);
        // The label is repeated at the top of every page the observation reaches. Written before
        // the text, it waits with a pending break and prints once a text with content follows.
        if (i == 0 || loop.linhaAtual() == loop.primeiraLinha())
            loop.escreve(regra_.colunaRotulo, regra_.rotulo, regra_.writeRotulo, layout::Especie::Rotulo);
        // A line past the slices, or past the text's end, only takes its line.
        if (regra_.texto != LinhasMemo::Texto::Fatia || !texto.isEmpty())
            loop.escreve(regra_.colunaTexto, texto, regra_.writeTexto);
        loop.avanca();
    }
}

// The asterisks fill the first line of the block exactly, so "Obs:" starts the second.
QString textoBloco(const QString& observacao, int largura)
{
    return ReplicaTexto(QStringLiteral("*"), largura) + QStringLiteral("Obs:") + layout::Trim(observacao);
}

// Rounds up to whole lines: a width of 80 and an observation of 100 characters give 80 + 4 + 100 =
// 184, so 3 lines. A blank observation counts 0, although textoBloco would still return the
// asterisks and the label.
int linhasBloco(const QString& observacao, int largura)
{
    if (largura <= 0 || layout::Trim(observacao).isEmpty())
        return 0;
    const qsizetype n = textoBloco(observacao, largura).size();
    return int(n / largura + (n % largura ? 1 : 0));
}

// Goes on until the text has run out and the area is full, so the lines left under the text are
// filled with "X" too. A text of 184 characters at width 80 ends in a line of 24 characters and 56
// "X".
void imprimeBloco(Loop& loop, QString texto, const Bloco& regra)
{
    if (regra.largura <= 0)
        return;
    // Every character prints: the last line is filled up with "X" rather than cut short.
    while (!texto.isEmpty() || !loop.cheia(regra.linhas)) {
        // A line that "CONTINUA..." would cut goes on the next page whole.
        const qsizetype restantes = (texto.size() + regra.largura - 1) / regra.largura;
        if (loop.cheia(regra.linhas) ||
            loop.antesDoMarcador(regra.coluna, fmt::leftChars(texto, regra.largura), restantes, regra.linhas))
            loop.quebra(FrameOccasion::CompletionPageEnd);
        if (texto.size() < regra.largura)
            texto += ReplicaTexto(QStringLiteral("X"), int(regra.largura - texto.size()));
        const QString pedaco = fmt::leftChars(texto, regra.largura);
        loop.escreve(regra.coluna, RetiraQuebraLinha(layout::Trim(pedaco)), regra.write);
        // Removes the untrimmed piece: using the trimmed length would print some characters twice.
        texto.remove(0, pedaco.size());
        loop.avanca();
    }
}

// --- The loop --------------------------------------------------------------------------------------------------

Loop::Loop(const Pagina& pagina, Ligacoes ligacoes)
    : pagina_(pagina), lig_(std::move(ligacoes)), linha_(pagina.primeiraLinha)
{
}

bool Loop::cheia(std::optional<int> linhas) const
{
    return linha_ - pagina_.primeiraLinha >= linhas.value_or(pagina_.linhasItens);
}

// Blanks, "X", "x" and "*" count as filler, and an empty text has no content. This decides whether
// a text is worth opening a page for.
bool Loop::conteudo(const QString& texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) {
        return c != u' ' && c != u'X' && c != u'x' && c != u'*';
    });
}

void Loop::escreve(int coluna, const QString& texto, Write write, layout::Especie especie)
{
    // A label is a fixed text: what follows it on its line gives way.
    const bool rotulo = especie == layout::Especie::Rotulo;
    if (pendente_) {
        if (rotulo || !conteudo(texto)) {
            adiados_.push_back({linha_, coluna, texto, write, especie});
            return;
        }
        // The break is carried out before this text is written, so the labels and fillers set
        // aside for the new page go out first.
        realiza();
    }
    layout::escreve(lig_.impressora, linha_, coluna, texto, write, especie);
}

std::optional<int> Loop::linhaMarcador(int interrompida) const
{
    // Before any item there is no last item line to mark.
    switch (pagina_.marcador.linha) {
    case Marcador::Linha::Nenhuma:
        break;
    case Marcador::Linha::UltimaItem:
        return ultimaItem_;
    case Marcador::Linha::AbaixoUltimaItem:
        if (ultimaItem_)
            return *ultimaItem_ + 1;
        break;
    case Marcador::Linha::Atual:
        return interrompida;
    }
    return std::nullopt;
}

// The current line moves to the top of the next page at once, while the printer may still be on
// the old one. The line where the old page stopped is kept for the marker, and a second break
// while one waits keeps the first one's occasion and line.
void Loop::quebra(FrameOccasion ocasiao)
{
    if (pendente_) {
        // The page the waiting break would open filled up with labels and fillers: it never prints.
        adiados_.clear();
    } else {
        pendente_ = ocasiao;
        interrompida_ = linha_;
    }
    linha_ = pagina_.primeiraLinha;
    // Items print on every page they reach: their break happens now.
    if (ocasiao == FrameOccasion::ItemPageEnd)
        realiza();
}

// Needs a waiting break, as it reads `pendente_` unchecked. The frame and the marker belong to the
// page being closed, so both go out before NovaPagina, and the totals are cleared after the frame
// has received them.
void Loop::realiza()
{
    const FrameOccasion ocasiao = *pendente_;
    // Cleared before the frame is called, so that a write through the loop from there would not
    // find the break still waiting and start it again.
    pendente_.reset();
    quebraDoFechamento_ = pendenteDoFechamento_;
    pendenteDoFechamento_ = false;
    if (lig_.quadro)
        lig_.quadro(ocasiao, totais_);
    quebraDoFechamento_ = false;
    const Marcador& m = pagina_.marcador;
    if (const std::optional<int> linha = linhaMarcador(interrompida_))
        layout::escreveFixo(lig_.impressora, *linha, m.coluna, Continua, m.write);
    lig_.impressora.NovaPagina();
    totais_ = {};
    for (const Adiado& a : adiados_)
        layout::escreve(lig_.impressora, a.linha, a.coluna, a.texto, a.write, a.especie);
    adiados_.clear();
}

// Tells whether the text about to print would meet the marker on its own line, so that the caller
// can break first. It matters when the remaining lines do not fit and the marker would land on
// this very line. On the first line of a page it answers no, since a break would gain nothing.
bool Loop::antesDoMarcador(int coluna, const QString& texto, qsizetype restantes, std::optional<int> linhas) const
{
    const Marcador& m = pagina_.marcador;
    // The marker "on the current line" of a break goes below the area, never on a line of text.
    if (m.linha == Marcador::Linha::Nenhuma || m.linha == Marcador::Linha::Atual || linha_ == pagina_.primeiraLinha)
        return false;
    // With 15 lines and 12 used, 3 are free: 3 remaining lines still fit and need no marker, 4 do
    // not.
    const int livres = linhas.value_or(pagina_.linhasItens) - (linha_ - pagina_.primeiraLinha);
    if (restantes <= livres || linhaMarcador(linha_) != linha_)
        return false;
    qsizetype primeiro = 0, ultimo = texto.size() - 1;
    while (primeiro <= ultimo && texto.at(primeiro) == u' ')
        ++primeiro;
    while (ultimo >= primeiro && texto.at(ultimo) == u' ')
        --ultimo;
    if (primeiro > ultimo)
        return false;
    // One blank at least between the text and the marker, on either side.
    const int inicioMarcador = m.coluna, fimMarcador = m.coluna + int(Continua.size()) - 1;
    // For a marker on columns 40 to 50, a text that ends at 39 or starts at 51 is already too
    // close; one ending at 38 or starting at 52 is not.
    return coluna + int(ultimo) >= inicioMarcador - 1 && coluna + int(primeiro) <= fimMarcador + 1;
}

void Loop::linha(int coluna, const QString& texto, Write write, std::optional<int> linhas)
{
    if (cheia(linhas))
        quebra(FrameOccasion::CompletionPageEnd);
    escreve(coluna, texto, write);
    avanca();
}

void Loop::imprimeItem()
{
    // A waiting break is settled first: a row of blanks would otherwise be set aside and its sums
    // added to the page being closed.
    if (pendente_)
        realiza();
    for (const ColunaItem& c : pagina_.item)
        escreve(c.coluna, c.texto(lig_.relatorio), c.write, c.especie);
    if (pagina_.somas) {
        totais_.quantidade += layout::Numero(lig_.relatorio, pagina_.somas->quantidade);
        totais_.peso += layout::Numero(lig_.relatorio, pagina_.somas->peso);
    }
}

// Prints the current row without testing for a full page or moving the dataset; both are left to
// the caller.
void Loop::item()
{
    imprimeItem();
    ultimaItem_ = linha_;
    avanca();
}

// Ends the page at once, with its frame but without the continuation marker. A waiting break is
// settled first, so its page gets its own frame and totals.
void Loop::novaPagina(FrameOccasion ocasiao)
{
    if (pendente_)
        realiza();
    if (lig_.quadro)
        lig_.quadro(ocasiao, totais_);
    linha_ = pagina_.primeiraLinha;
    lig_.impressora.NovaPagina();
    totais_ = {};
}

void Loop::itens()
{
    db::DataSet& relatorio = lig_.relatorio;
    relatorio.first();
    while (!relatorio.eof()) {
        // Tested before an item, not after it: with 15 lines, 15 items open no second page and the
        // 16th does. The frame of that break therefore prints while the dataset stands on the item
        // still to come.
        if (cheia())
            quebra(FrameOccasion::ItemPageEnd);
        imprimeItem();
        relatorio.next();
        ultimaItem_ = linha_;
        avanca();
        // The dataset has already moved on, so the callback sees the next row or the end of the
        // report, not the item just printed.
        if (lig_.aposItem)
            lig_.aposItem();
    }
}

// Without `teste`, a full page gets neither a closing line nor a break. With it, a break is noted
// and remembered as coming from here, unless one was already waiting.
void Loop::fechamento(bool teste)
{
    if (!teste && cheia())
        return;
    if (cheia()) {
        const bool nova = !pendente_;
        quebra(FrameOccasion::CompletionPageEnd);
        pendenteDoFechamento_ = pendenteDoFechamento_ || nova;
    }
    const Fechamento& f = pagina_.fechamento;
    // At the top of a page there is nothing above to close, as after the break just noted or with
    // an empty report.
    if (linha_ != pagina_.primeiraLinha && f.quantidade > 0) {
        escreve(f.coluna, ReplicaCaractere(f.caractere, f.quantidade), f.write);
        avanca();
    }
}

void Loop::observacao(Observacao& estrategia)
{
    estrategia.imprime(*this);
}

// Writes even when the area is full. Without `avancaLinha` the next text goes on the same line.
void Loop::semTeste(int coluna, const QString& texto, Write write, bool avancaLinha, layout::Especie especie)
{
    escreve(coluna, texto, write, especie);
    if (avancaLinha)
        avanca();
}

void Loop::executa(bool testeFechamento, Observacao& estrategia, const std::vector<LinhaSemTeste>& depois)
{
    itens();
    fechamento(testeFechamento);
    observacao(estrategia);
    for (const LinhaSemTeste& l : depois)
        semTeste(l.coluna, l.texto, l.write, l.avanca, l.especie);
    ultimoQuadro();
}

void Loop::ultimoQuadro()
{
    // A break still waiting opened a page with nothing to print: the full page is the last one.
    pendente_.reset();
    pendenteDoFechamento_ = false;
    adiados_.clear();
    // The totals are cleared only when a page really changes, so after a dropped break this frame
    // still receives the sums of the full page.
    if (lig_.quadro)
        lig_.quadro(FrameOccasion::LastFrame, totais_);
}

}  // namespace zorla::pageloop
