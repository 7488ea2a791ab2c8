#pragma once
// The checks a programmed item (zorla_ven.recepcao_item_programado) passes before it is posted, in their
// order, as one function over what they read: the item row, the product code stored with it, the receipt
// row, the state of the form that saves it and three lookups. It returns the first refusal, or nothing when
// the item may be saved. The detail's Q_RecepcaoItemProgramadoBeforePost shows the refusal and stops.

#include "platform/ui/MessageService.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zorla::recebimento {

// The item row as the checks read it (null QVariants are SQL nulls).
struct ItemProgramado {
    bool inserindo = false;             // inserted, not edited
    QVariant sequencialProduto;
    QString codigoProduto;              // as typed
    QString codigoProdutoGravado;       // the code of the stored row (edit only)
    QString formaEntrada;               // L, B, M or P
    QVariant codigoAlmoxarifado;
    QVariant codigoDestino;
    QString tipoEstoque;
    QVariant idTabelaPcp;
    double programaQuantidade = 0;
    QVariant quantidadeProgramada;
    double gancheira = 0;
    QVariant quantidadeGancheira;
    QVariant dataRecepcao;
    QString formaRecebimento;           // the product's: EI, BA, SE, EL, EP or other
    double paletizacaoObrigatoria = 0;  // the product's, as the row shows it
    double paletizar = 0;
};

// The receipt row.
struct OrdemDoItem {
    QString tipoRecepcao;               // trimmed
    double paletizar = 0;
    double codigoAlmoxarifado = 0;
};

// The form that posts the item; none when the item is generated.
struct FormularioDoItem {
    bool aberto = false;
    bool imprimeEtiquetaMarcada = false;  // its DBCkBImprimeEtiqueta
};

// What the checks look up, asked only when a check needs it.
struct ConsultasDoItem {
    // ValidaProdutoPesoPadraoAutomatico of the code.
    std::function<bool(const QString&)> pesoPadraoAutomatico;
    // VerificaFormaEntradaPesoPadrao of the code.
    std::function<bool(const QString&)> formaEntradaPesoPadrao;
    // The product (by SEQUENCIAL_PRODUTO) prints its own label.
    std::function<bool()> produtoImprimeEtiqueta;
    // The warehouse of the item's destination's address (0 or null: none).
    std::function<double()> almoxarifadoDoDestino;
};

struct RecusaItem {
    ui::MsgKind tipo = ui::MsgKind::Error;
    QString texto;
    bool limpaProduto = false;  // SEQUENCIAL_PRODUTO and DESCRICAO_PRODUTO become null before the stop
};

std::optional<RecusaItem> VerificaItemProgramado(const ItemProgramado& item, const OrdemDoItem& ordem,
                                                 const FormularioDoItem& formulario, const ConsultasDoItem& consultas);

}  // namespace zorla::recebimento
