#pragma once
// The transit guide of the Sarvona plant, on RDprint2. The report's SQL is replaced by the guide's own
// (TrocaSQLRelatorio): one row per product group of the orders under key 0, by product code, with NOTAS
// the lowest and the highest invoice of the whole result ("5001 a 5003") or the single number. Fifteen
// item lines a page from line 12; the frame on lines 27 to 39 at the foot of every page, dated with
// edit_data_emissao or today, with "CARIMBO OFICIAL" and CheckBox2's transfer edits.
//
// The observation is a block at column 5: a line of 126 "*", "Obs:" and Memo1 in lines of 126, the last
// filled up with "X". It ends every page that fills up with items (such a page holds 15 minus its lines of
// items); after the last item it prints with lines of "X" down to line 26, going on over a new page when
// it does not fit. Without an observation a line of 74 "*" follows the items when the page has room.
// Sender and shipper follow the company-3 rule or the override edits. The routine sets no geometry: its
// texts start up to column 128 and reach column 131.

#include "platform/db/Query.h"
#include "printing/engine/PageLoop.h"
#include "printing/form/TF_CertificadoInspecao.h"

#include <QString>

namespace zorla {

void impressao_guia_transito_sarvona(TF_CertificadoInspecao* form);

namespace U_Impressao_Guia_Transito_Sarvona {

// The guide's report SQL, one line.
QString SqlRelatorio();
// Closes the report, puts the guide's SQL in and opens it.
void TrocaSQLRelatorio(db::Query& relatorio);
// Its page: 15 item lines from line 12 (description at 5, weight at 76, boxes at 96, packaging at 115), no
// "CONTINUA...", a closing line of 74 "*" at column 5 in font 16.
const pageloop::Pagina& Pagina();

}  // namespace U_Impressao_Guia_Transito_Sarvona

}  // namespace zorla
