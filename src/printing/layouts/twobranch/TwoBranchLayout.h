#pragma once
// The flow of the two-branch layouts: ten certificates and guides that check the products invoiced for the
// report's current order, print the whole document in the edible or the other variant, reserve the foot of
// the item area for the observation, fill the free item lines above it with "x", print the page frame with
// the page's sums on every page and stamp the printed orders' entry lots.
//
// A member is its MemberTable (one value per row, per variant where the row says so) plus the departures
// its table names; every member runs run() and repeats no step of it.
//
// Working values of one print (none outlives it): S first item line, R item lines per page, L slice length,
// c items printed so far (never reset), d current line, b reserved observation lines (0 to 8), e last line
// that may take a filler, the page's weight and quantity sums, the observation text.
//
// Two departures from the flow as first written, both about an observation that would never end:
//   - an observation read again from the last row while the first row had none (b = 0) reserves its lines
//     then, as the first one would have: it ends in the last lines of the item area, over a further page
//     when the items leave no room. It is read again also when the items come to exactly R - b = R: with
//     b = 0 nothing went out on the first page;
//   - an observation longer than eight slices reserves eight lines; the first page prints what fits and
//     keeps the rest, and the completion prints the rest over further pages, at most b slices a page below
//     the fillers.
// Nothing is caught: the silent stop of the edible check, a database error and a missing report column
// reach the caller with the pages and stamps made so far.

#include "printing/engine/Quadro.h"

#include "platform/textprint/Geometry.h"

#include <QString>

#include <optional>
#include <vector>

namespace zorla::twobranch {

// A frame row: the field, its line and column, the columns it takes elsewhere, its rule (quadro::Campo says what
// each field prints and which rules it takes). The Veiculo rows read the member's plate column.
using quadro::Campo;
using quadro::Posicao;
using quadro::Regra;

// A fixed header shipper for the first report row's CODIGO_EMPRESA.
struct EmbarcadorDaEmpresa {
    int empresa = 0;
    QString nome;
};

struct Variante {
    int S = 0;  // first item line
    int R = 0;  // item lines per page
    // Columns of DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME.
    int colDescricao = 0, colPeso = 0, colQuantidade = 0, colNatureza = 0;
    int L = 120;          // slice length
    int colFatia = 8;     // slices' column
    QChar preenchimento = QLatin1Char('x');  // the filler line's character ...
    int qtdePreenchimento = 120;                   // ... repeated this many times ...
    int colPreenchimento = 8;                      // ... at this column
    std::vector<Posicao> quadro;                   // the frame, in printing order
};

struct TamanhoPagina {
    int linhas = 0, colunas = 0;
    textprint::LineSpacing lpp = textprint::LineSpacing::Seis;
    textprint::Pitch pitch = textprint::Pitch::S17cpp;
    bool antesDaVerificacao = true;  // set before the edible check, else right after it
    // The lines of the form's paper, where its footer stands below the form's last line (0: the form's lines).
    int linhasPapel = 0;
};

enum class Marcacao { UmaVez, CadaItem };
enum class DataPadrao { Hoje, DataEmissaoRelatorio };

struct MemberTable {
    std::optional<TamanhoPagina> tamanho;          // empty: left to the host
    QString programaComestivel;                     // "/*PRG# nnnn*/" behind SELECT of the edible check
    QString programaLotes;                          // ... behind SELECT in the FOR line of the lot marking
    QString programaLotesUpdate;                    // ... behind UPDATE
    Marcacao marcacao = Marcacao::CadaItem;
    int deslocamento = 0;                           // column shift
    bool memoSemAparar = false;                     // join the untrimmed Memo1 text
    DataPadrao dataComestivel = DataPadrao::Hoje;   // issue date when edit_data_emissao holds none
    DataPadrao dataOutra = DataPadrao::Hoje;
    QString colunaPlaca = QStringLiteral("PLACAS");
    Variante comestivel;
    Variante outra;
    // The header sender: this text instead of edit_remetente or REMETENTE (empty: the header rule).
    QString remetenteFixo;
    // The other variant's header shipper: a fixed name for these companies before the header rule.
    std::vector<EmbarcadorDaEmpresa> embarcadorOutra;
};

// Runs the flow for the form's first page printer. A null form raises zorla::Error.
void run(TF_CertificadoInspecao* form, const MemberTable& membro);

// Reserved observation lines for a text of n characters: ceil(n / L), at most 8; 0 for an empty text.
int linhasReservadas(qsizetype n, int L);

}  // namespace zorla::twobranch
