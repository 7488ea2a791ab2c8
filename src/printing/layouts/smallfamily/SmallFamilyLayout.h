#pragma once
// The flow of the small family: the certificates and transit guides of four plants that print the report's
// rows in an item area of fixed size, a page frame of their own on every page, "CONTINUA..." on every page
// that another follows, then the observation in lines of exactly W characters padded with "*", a filler of
// W "*" down to the end of the item area and the last frame.
//
// A member is its Membro table (one value per row, per page layout where it has two) and the frame tables
// of its unit (quadro::Posicao rows); every member runs run() and repeats no step of it. One print:
//   1. the edible check of the orders under key 0, when the member runs one: no product shows "Não há
//      produtos para imprimir!" and stops silently; its value may choose the page layout;
//   2. the page layout: the only one, or the one the edible value or QuadroAlternativo chooses;
//   3. the report's first row and the header values, which the frames read (quadro::Valores);
//   4. the entry lots of the printed orders stamped once, when the report is not empty;
//   5. the items: a page break when the area is full, the item line (and its validity line), the page sums,
//      the next row, then ConsignatarioInicial, DestinoInicial, SomaQuantidade and SomaPeso of the form and
//      VerificaDiversos;
//   6. the observation: its sources, each trimmed, joined, made one line (UneLinhas), "OBS: " in front;
//   7. its lines, a page break before any that finds the area full;
//   8. the filler; 9. the last frame.
// A page break prints the frame, "CONTINUA..." on the line the frame leaves (or where the member says),
// starts a new page and sets the sums back to 0.
//
// Current line at a frame: the frame tables give their lines for a frame that starts where the member's
// frame routine starts it. A frame may move the current line on before its first line and after it; the
// lines it moves before are where its rows stand, the sum of both where "CONTINUA..." goes. The Daskor
// certificate's other page moves on before its frame only for an edible value of 0: for any other value its
// rows and "CONTINUA..." stand one line higher.
//
// Nothing is caught: the silent stop of the edible check, a database error and a missing report column reach
// the caller with the pages and stamps made so far.

#include "printing/engine/PageLoop.h"
#include "printing/engine/Quadro.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zorla::smallfamily {

inline const QString Continua = QStringLiteral("CONTINUA...");
inline const QString PrefixoObservacao = QStringLiteral("OBS: ");

// The header values, read on the report's first row.
struct Cabecalho {
    QString consignatario;  // CONSIGNATARIO, or the override edit (cut when the member cuts it)
    QString destino;        // DESTINO
    QString remetente;      // override edit or REMETENTE (members that read the edits)
    QString embarcador;     // override edit or EMBARCADOR (idem)
    QDateTime dataEmissao;  // edit_data_emissao, else today (idem)
};

// The validity line under an item, when CheckBox1 is ticked and the trimmed producao_validade_produto is not
// empty: that text padded with "*" to `largura` (a longer one prints whole), on the next line.
struct Validade {
    int coluna = 0;
    int largura = 0;
};

// One page layout. Columns are the form's, before the member's column shift.
struct Pagina {
    int primeiraLinha = 0;
    int linhas = 0;                         // item lines of a page
    std::vector<pageloop::ColunaItem> item; // printed in this order
    std::optional<Validade> validade;
    int largura = 0;                        // W: every observation and filler line is this long
    int colunaObservacao = 0;
    int colunaContinua = 0;
    // The item loop breaks the page when current line + folgaItens − first line reaches `linhas`; the
    // observation loop when current line − first line does.
    int folgaItens = 0;
    // At a break of the item loop "CONTINUA..." goes on the last item or validity line printed instead of
    // the line the frame leaves.
    bool continuaNaUltimaImpressa = false;
    // Lines the frame moves the current line on before its first line and after it.
    int avancaAntes = 0;
    int avancaDepois = 0;
    // The move before happens only for an edible value of 0; otherwise the frame's rows and "CONTINUA..."
    // stand avancaAntes lines higher.
    bool avancaSoComZero = false;
    // The frame's rows, in printing order, with the lines it takes when it moves on as avancaAntes says.
    std::vector<quadro::Posicao> quadro;
};

enum class Verificacao {
    Nenhuma,   // no edible check
    Parada,    // only its stop when the orders hold no product
    Variante,  // its value chooses the page layout: 1 the alternative, any other the main one
};

enum class LeituraCabecalho {
    PrimeiraLinha,  // CONSIGNATARIO and DESTINO of the first row
    Edits,          // consignee, sender and shipper from the override edits by the trimmed test, the issue date
};

enum class Fonte { edObsGeral, Memo1, DBMemo1 };

enum class Escolha {
    Unica,              // the main page layout only
    Comestivel,         // the alternative for an edible value of 1
    QuadroAlternativo,  // the alternative when the form's QuadroAlternativo is not 0
};

struct Membro {
    Verificacao verificacao = Verificacao::Nenhuma;
    QString programaComestivel;  // "/*PRG#nnnn*/" behind SELECT of the edible check
    QString programaLotes;       // "/*PRG# nnnn*/" behind SELECT in the lot marking's FOR line
    LeituraCabecalho cabecalho = LeituraCabecalho::Edits;
    int corteConsignatario = 0;  // the header consignee cut to this many characters (0: whole)
    int deslocamento = 0;        // column shift, added to every column of the items and the frame
    std::vector<Fonte> fontes;   // observation sources, in joining order
    QString separador;           // what goes between two sources
    Escolha escolha = Escolha::Unica;
    Pagina pagina;
    Pagina alternativa;          // with Escolha::Comestivel or Escolha::QuadroAlternativo
};

// Runs the flow on the form's first page printer. A null form raises zorla::Error.
void run(TF_CertificadoInspecao* form, const Membro& membro);

}  // namespace zorla::smallfamily
