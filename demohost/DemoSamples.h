#pragma once
// The demo data (erpdb/demo/) that the tour's steps rely on: the loads printed by the certificates and the
// open order of the receipt detail's tour.

#include <QList>
#include <QString>
#include <QStringList>

namespace demo {

// The loads of the demo data: edible products, other products with a long observation, and BELCORA's load of
// thirteen products.
constexpr qint64 kCargaComestivel = 9001;
constexpr qint64 kCargaOutra = 9002;
constexpr qint64 kCargaSarvona = 9031;
// The branch loads (erpdb/demo/03_certificados_ramos.sql): one printed by company 2, whose establishment
// of origin is blank, and one of two orders to different clients.
constexpr qint64 kCargaFilial = 9003;
constexpr qint64 kCargaDiversos = 9004;
// Two invoices for two clients (orders 9420 and 9421), for the layouts that print one document per invoice.
constexpr qint64 kCargaPorNota = 9420;
const QList<qint64> kPedidosPorNota{9420, 9421};
const QStringList kLayoutsPorNota{QStringLiteral("ex_impressao_certificado_sanitario_sarvonanorte"),
                                  QStringLiteral("ex_impressao_certificado_sanitario_mirelda"),
                                  QStringLiteral("ex_impressao_guia_transito_sarvona"),
                                  QStringLiteral("ex_impressao_guia_transito_mireldabeef")};

// The guides that print Memo1's lines, and the memo the tour gives them.
const QStringList kLayoutsMemo{QStringLiteral("ex_impressao_guia_transito_holbrena"),
                               QStringLiteral("ex_impressao_guia_transito_quarnel"),
                               QStringLiteral("ex_impressao_guia_transito_quarnel_para"),
                               QStringLiteral("ex_impressao_guia_transito_aldrino"),
                               QStringLiteral("ex_impressao_guia_transito_sarvonanorte"),
                               QStringLiteral("ex_impressao_guia_transito_mireldabeef")};
const QString kMemoLongo = QStringLiteral(
    "CARGA TRANSPORTADA EM VEICULO FRIGORIFICO LACRADO, HIGIENIZADO ANTES DO CARREGAMENTO E COM TERMOGRAFO EM "
    "FUNCIONAMENTO DURANTE TODO O PERCURSO.\r\n"
    "MANTER A TEMPERATURA DO BAU ENTRE -18 E -12 GRAUS CELSIUS; NAO ABRIR O BAU FORA DO ESTABELECIMENTO DE DESTINO "
    "SEM A PRESENCA DO SERVICO DE INSPECAO.\r\n"
    "OS PRODUTOS FORAM INSPECIONADOS E ESTAO ACONDICIONADOS EM CAIXAS DE PAPELAO ONDULADO COM ROTULAGEM COMPLETA, "
    "CARIMBO DO SERVICO DE INSPECAO FEDERAL E DATA DE VALIDADE.\r\n"
    "EM CASO DE AVARIA DO EQUIPAMENTO DE FRIO, O MOTORISTA DEVE COMUNICAR IMEDIATAMENTE O EXPEDIDOR E O "
    "DESTINATARIO E REGISTRAR A OCORRENCIA NESTA GUIA.\r\n"
    "O LACRE SO PODE SER ROMPIDO PELO RECEBEDOR, QUE CONFERE O NUMERO DO LACRE E A TEMPERATURA NA CHEGADA E "
    "ANOTA AMBOS NO VERSO DA GUIA.\r\n"
    "DOCUMENTO EMITIDO EM TRES VIAS: A PRIMEIRA ACOMPANHA A CARGA, A SEGUNDA FICA COM O EXPEDIDOR E A TERCEIRA "
    "COM O SERVICO DE INSPECAO DO ESTABELECIMENTO DE ORIGEM.");

// The open demo order the tour opens (type C, no key yet) and the demo key it types there: CARNES PANTANAL's
// note 4512, series 1 (erpdb/demo/71_ordem_recebimento_detalhe.sql).
constexpr int kOrdemAberta = 12;
const char* const kChaveDemo = "51261212345678000195550010000045121100045122";

}  // namespace demo
