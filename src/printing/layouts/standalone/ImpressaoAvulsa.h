#pragma once
// The stand-alone family: a transit guide and a sanitary certificate printed from the host's stand-alone
// form, whose products and header values the user typed by hand. One flow on the page loop, with what the
// two members differ in as data (Membro):
//
// 1. every row of Q_Certificado_Avulsa as one item line (DESCRICAO, PESO, VOLUME, NATUREZA), the page sums
//    of PESO and VOLUME, a page break when the item area is full (the certificate marks the last item line
//    with "CONTINUA..." at column 124, the guide marks nothing);
// 2. the closing line of "*", once, when Memo1 has a line or the page has room;
// 3. the observation area: the observation text (the guide's begins "OBS:") in slices of 126 characters,
//    trimmed, line breaks as blanks, the last filled up with "X", then lines of 126 "X" down to the area's last
//    row. A page with no free row of the area breaks first while text is left: no observation is lost;
// 4. the page frame of the last page.
//
// Nothing prints while a typed value is not what its edit asks for (confereDigitado).
//
// Every page ends with the same frame: the page's sums, the edits as typed, "CARIMBO OFICIAL" and today's
// date. No query of its own, no DIVERSOS rule, no lot marking; the form's page printer keeps its settings.

#include "printing/engine/PageLoop.h"
#include "printing/engine/Quadro.h"
#include "printing/form/TF_CertificadoInspecaoAvulsa.h"

#include <QString>

#include <optional>
#include <vector>

namespace zorla::avulso {

struct Membro {
    pageloop::Pagina pagina;        // first item line, item rows, item line, marker, closing line
    int linhasObservacao = 0;       // rows of the observation area a page
    int colunaObservacao = 0;
    QString prefixoObservacao;      // in front of the memo's trimmed text, when that is not empty
    // The page frame: each field the edit the user typed it in (quadro::Campo), the date today's.
    std::vector<quadro::Posicao> quadro;
};

inline constexpr int LarguraObservacao = 126;

// The observation still to print at the start: the prefix and Memo1's trimmed text, or nothing.
QString textoObservacao(TF_CertificadoInspecaoAvulsa& form, const Membro& membro);

// What the user typed, checked before anything prints, each refusal the platform's own error in the user's
// language: the seal hour (Edit5) an hour ("'25:99:99' não é uma hora válida"), the degrees (Edit10) a number
// ("'ABC' não é um número válido"), each when not left empty, and at least one product on the form (the
// message of an empty dataset).
void confereDigitado(TF_CertificadoInspecaoAvulsa& form);

// Prints one document of the member on the form's RDprint1, once the typed values passed confereDigitado; a
// null form raises an error.
void imprime(TF_CertificadoInspecaoAvulsa* form, const Membro& membro);

}  // namespace zorla::avulso
