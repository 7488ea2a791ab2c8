#pragma once
// The page loop of the single-routine layouts: one routine prints the item lines, the page frame of every
// page, a closing line, the observation and the last frame, breaking the page whenever the item area is
// full. Most certificates and guides that print from one routine run this loop; what differs between them
// is data (Pagina: item area, item line, page sums, "CONTINUA..." rule, closing line) and a few named
// pieces the layout binds for one print (Ligacoes: the report, the page printer, the frame, the per-row
// work; an Observacao strategy; the lines that follow it).
//
//   pageloop::Loop loop(membro, {relatorio, impressora, quadro, [&] { form.VerificaDiversos(); }});
//   pageloop::FatiasFixas fatias(texto, {126, 9, layout::ImpF64, 3});
//   loop.executa(form.Memo1().lineCount() > 0, fatias);
//
// The loop reads only the report dataset, its page printer and its member data, so it serves the
// certificate form and the stand-alone form alike: the layout reads its form in the frame and per-row
// callbacks it binds.
//
// Page break: the frame (with the page's sums and the occasion of the break), the current line back to
// the first line, the "CONTINUA..." marker where the member puts it, NovaPagina, the sums back to 0.
// The page is full when current line − first line reaches the rows of the area (the item rows, or the
// observation rows a strategy asks for).
//
// A page is never printed with nothing on it but its frame and zero sums: a break after the items (the
// closing line, the observation, its fillers) waits for something to print on the new page. Labels
// ("OBS:") and filler lines (nothing but "X", "x", "*" and blanks) written meanwhile wait with it; when the
// document ends first, they are dropped, the break never happens and the last frame closes the full page.

#include "printing/engine/LayoutToolkit.h"

#include "platform/db/DataSet.h"
#include "platform/textprint/TextPagePrinter.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zorla::pageloop {

using layout::FrameOccasion;
using layout::Write;

inline const QString Continua = QStringLiteral("CONTINUA...");

// --- Member data ---------------------------------------------------------------------------------------------

// One text of the item line, from the report's current row, of its kind (how it fits its room).
struct ColunaItem {
    int coluna = 0;
    Write write = layout::ImpF64;
    std::function<QString(db::DataSet&)> texto;
    layout::Especie especie = layout::Especie::Texto;
};
// A column as it stands, or its first `corte` characters (corte > 0).
ColunaItem TextoItem(int coluna, const QString& campo, Write write = layout::ImpF64, int corte = 0);
// A weight (",0.000") or quantity (",0.00") column right-aligned in `largura`: a value, whole or the fill mark.
ColunaItem PesoItem(int coluna, int largura = 15, Write write = layout::ImpF64,
                    const QString& campo = QStringLiteral("PESO"));
ColunaItem QuantidadeItem(int coluna, int largura = 10, Write write = layout::ImpF64,
                          const QString& campo = QStringLiteral("QUANTIDADE"));

// The page sums: the report columns added up per page, from the row just printed.
struct Somas {
    QString peso = QStringLiteral("PESO");
    QString quantidade = QStringLiteral("QUANTIDADE");
};

// Where a page break writes "CONTINUA...".
struct Marcador {
    enum class Linha {
        Nenhuma,
        UltimaItem,         // on the last item line printed (of this page or, on a page of observation
                            // only, of an earlier one)
        AbaixoUltimaItem,   // on the line below it
        Atual,              // on the current line the break interrupts
    };
    Linha linha = Linha::Nenhuma;
    int coluna = 0;
    Write write = layout::ImpF64;
};

// The closing line after the items: `quantidade` times the character; none when quantidade is 0.
struct Fechamento {
    int quantidade = 0;
    int coluna = 0;
    Write write = layout::ImpF16;
    QChar caractere = QLatin1Char('*');
};

struct Pagina {
    int primeiraLinha = 0;
    int linhasItens = 0;                   // item lines a page
    std::vector<ColunaItem> item;          // printed in this order
    std::optional<Somas> somas = Somas{};  // empty: the member keeps no page sums
    Marcador marcador;
    Fechamento fechamento;
};

// Page-printer settings a member makes before it prints (empty: left as the host set them). They stay on the
// host's printer after the call.
struct Ajuste {
    std::optional<int> linhas, colunas;
    std::optional<int> lpp;    // ordinal of textprint::LineSpacing
    std::optional<int> pitch;  // ordinal of textprint::Pitch
};
void ajusta(textprint::TextPagePrinter& impressora, const Ajuste& ajuste);

// --- What one print binds ------------------------------------------------------------------------------------

struct Totais {
    double peso = 0;
    double quantidade = 0;
};

struct Ligacoes {
    db::DataSet& relatorio;
    textprint::TextPagePrinter& impressora;
    // Prints the page frame for the occasion with the page's sums.
    std::function<void(FrameOccasion, const Totais&)> quadro;
    // After each item, once the report is on the next row (VerificaDiversos and the working fields the
    // family writes). May be empty.
    std::function<void()> aposItem;
};

class Loop;

// How the observation goes out: a strategy the loop runs after the closing line.
class Observacao {
public:
    virtual ~Observacao() = default;
    virtual void imprime(Loop& loop) = 0;
};

// Slices of a fixed width cut from a text. The text is trimmed first; slice k is its characters
// (k − 1) × largura + 1 to k × largura, trimmed, line breaks as blanks, and prints when the text has more
// than (k − 1) × largura characters, up to `maximo` slices (0: as many as the text holds). Each slice takes
// a line, after a page break when the page is full.
struct Fatias {
    int largura = 0;
    int coluna = 0;
    Write write = layout::ImpF64;
    int maximo = 0;
};

// At most `maximo` slices; nothing beyond them prints. `aposUltima`, when given, runs right after the
// last slice the rule allows (slice `maximo`), when that one printed.
class FatiasFixas : public Observacao {
public:
    FatiasFixas(const QString& texto, const Fatias& regra, std::function<void(Loop&)> aposUltima = {});
    void imprime(Loop& loop) override;

private:
    QString texto_;
    Fatias regra_;
    std::function<void(Loop&)> aposUltima_;
};

// The whole text in slices of `largura`, as many lines as it takes.
class FatiasTextoInteiro : public Observacao {
public:
    FatiasTextoInteiro(const QString& texto, int largura, int coluna, Write write = layout::ImpF64);
    void imprime(Loop& loop) override;

private:
    FatiasFixas fatias_;
};

// Memo lines with a label, one printed line each, after a page break (occasion ObservationPageEnd) when the
// observation area is full; the label goes on the memo's first line and on the first line of every page the
// observation continues on. What differs between layouts is data:
struct LinhasMemo {
    enum class Texto {
        Recuado,      // six blanks and the line, at the label's column, so that the blanks leave the label showing
        Justificado,  // one blank and JustificaTexto of the line, without the blanks it ends on, to `largura`
                      // (a longer line is cut to it)
        Cortado,      // one blank and the first `largura` characters of the line
        Fatia,        // not the line: slice k (from 0) of the text the lines hold, its `largura` characters from
                      // k × largura, trimmed, line breaks as blanks; only the first `fatias` lines carry one
    };
    QString rotulo;
    int colunaRotulo = 0;
    Write writeRotulo = layout::ImpF16;
    int colunaTexto = 0;
    Write writeTexto = layout::ImpF16;
    Texto texto = Texto::Recuado;
    int largura = 0;
    std::optional<int> linhas;  // rows of the observation area a page; empty: the item rows
    int fatias = 0;             // Fatia: the lines that carry a slice
};
// The text a memo line prints as by the rule (Recuado, Justificado, Cortado).
QString textoLinhaMemo(const LinhasMemo& regra, const QString& linha);
// Slice `indice` (from 0) of `texto` by the Fatia rule; empty past the rule's `fatias` or the text's end.
QString fatiaLinhaMemo(const LinhasMemo& regra, const QString& texto, int indice);

class LinhasComRotulo : public Observacao {
public:
    // `texto`: the text the lines hold, for the Fatia rule.
    LinhasComRotulo(const QStringList& linhas, const LinhasMemo& regra, const QString& texto = {});
    // The form-frame guides' lines: "OBS : " and the lines behind six blanks, both at `coluna`.
    LinhasComRotulo(const QStringList& linhas, int coluna, Write write = layout::ImpF16);
    void imprime(Loop& loop) override;

private:
    QStringList linhas_;
    LinhasMemo regra_;
    QString texto_;
};
inline const QString RotuloObservacao = QStringLiteral("OBS : ");

// The slices a text gives by the rule above (for tests and for strategies that print them otherwise).
QStringList cortaFatias(const QString& texto, int largura, int maximo = 0);

// The observation block: a line of `largura` "*", "Obs:" and the text, printed in lines of `largura`
// characters (each trimmed, line breaks as blanks; the last filled up with "X"), then lines of "X" down to the
// end of the item area. A page that fills up while text is left breaks (frame, marker, NovaPagina) and the
// block goes on at the first line. Several layouts print it after an item whenever the page has exactly as
// many free lines as the block takes, so that every full page ends with the whole observation.
struct Bloco {
    int largura = 126;
    int coluna = 0;
    Write write = layout::ImpF64;
    std::optional<int> linhas;  // rows of the block's area a page; empty: the item rows
};
// The block's text: `largura` "*", "Obs:" and the trimmed text.
QString textoBloco(const QString& observacao, int largura = 126);
// The lines the block takes: 0 when the trimmed text is empty, else the block's length divided by `largura`,
// rounded up.
int linhasBloco(const QString& observacao, int largura = 126);
// Prints `texto` (a textoBloco, or any text cut the same way) from the current line as the block above, down to
// the end of the area. A full page with text left breaks first, so that no text is lost.
void imprimeBloco(Loop& loop, QString texto, const Bloco& regra);

// A line printed after the observation with no page test.
struct LinhaSemTeste {
    int coluna = 0;
    QString texto;
    Write write = layout::ImpF64;
    bool avanca = false;  // whether the current line moves on after it
    layout::Especie especie = layout::Especie::Texto;
};

// --- The loop ------------------------------------------------------------------------------------------------

class Loop {
public:
    Loop(const Pagina& pagina, Ligacoes ligacoes);

    // Every step in order: the items, the closing line under the member's test, the observation, the lines
    // with no page test, the last frame.
    void executa(bool testeFechamento, Observacao& observacao, const std::vector<LinhaSemTeste>& depois = {});

    // The steps, in the order executa runs them.

    // From the report's first row to its end: page break when the page is full, the item line, the sums,
    // the next row, the last item line, the next line, aposItem.
    void itens();
    // When the member's test holds (`teste`) or the page is not full: a page break when it is full, then
    // the closing line unless the current line is the first line.
    void fechamento(bool teste);
    void observacao(Observacao& estrategia);
    // A line with no page test at the current line; the current line moves on only with `avanca`.
    void semTeste(int coluna, const QString& texto, Write write, bool avanca,
                  layout::Especie especie = layout::Especie::Texto);
    // The frame of the last page.
    void ultimoQuadro();

    // What strategies use.
    int primeiraLinha() const { return pagina_.primeiraLinha; }
    int linhaAtual() const { return linha_; }
    // Full for an area of `linhas` rows (default: the item rows).
    bool cheia(std::optional<int> linhas = std::nullopt) const;
    void quebra(FrameOccasion ocasiao);
    // Whether the observation must break before the current line so that "CONTINUA..." stays readable: with
    // `restantes` lines still to print (this one included) the page breaks before they are done, and the
    // marker goes on this very line (on a page holding only observation, the last item line of an earlier
    // page) where `texto` at `coluna` would run into it or against it. Never on the first line.
    bool antesDoMarcador(int coluna, const QString& texto, qsizetype restantes,
                         std::optional<int> linhas = std::nullopt) const;
    // The page break when the page is full, the text at the current line, the next line.
    void linha(int coluna, const QString& texto, Write write, std::optional<int> linhas = std::nullopt);
    // A text of its kind at the current line. A label (Especie::Rotulo) or a filler line does not make a waiting
    // page break happen: it waits with it.
    void escreve(int coluna, const QString& texto, Write write, layout::Especie especie = layout::Especie::Texto);
    // Whether a text is more than a filler: a character other than a blank, "X", "x" or "*".
    static bool conteudo(const QString& texto);
    void avanca() { ++linha_; }

    // For loops of their own (the per-invoice layouts): the item line of the current row at the current
    // line with the page's sums, the last item line, the next line; the row does not move.
    void item();
    // A new page without "CONTINUA...": the frame for the occasion with the page's sums, the current line
    // back to the first line, NovaPagina, the sums back to 0.
    void novaPagina(FrameOccasion ocasiao);
    const Totais& totais() const { return totais_; }
    // Whether the frame printing now closes the page that the closing line's step broke (fechamento).
    bool quebraDoFechamento() const { return quebraDoFechamento_; }

private:
    void imprimeItem();
    std::optional<int> linhaMarcador(int interrompida) const;
    // The break that waits for something to print: the frame, the marker, NovaPagina, then what waited.
    void realiza();

    const Pagina& pagina_;
    Ligacoes lig_;
    int linha_ = 0;
    std::optional<int> ultimaItem_;
    Totais totais_;
    struct Adiado {
        int linha, coluna;
        QString texto;
        Write write;
        layout::Especie especie;
    };
    std::optional<FrameOccasion> pendente_;  // a break that waits
    int interrompida_ = 0;                   // the line that break interrupted
    bool pendenteDoFechamento_ = false;      // that break is the closing step's
    bool quebraDoFechamento_ = false;
    std::vector<Adiado> adiados_;            // labels and fillers of the page it would open
};

}  // namespace zorla::pageloop
