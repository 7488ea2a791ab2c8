#pragma once
// The statements of the receipt-order list: its query in three levels, the update object's statements and
// the parameter queries it keeps open.

#include <QString>
#include <QStringList>

namespace zorla::recebimento::sql {

// The list query. Inner level: the orders of :codigo_empresa received between :data_inicial and
// :data_final (both included) whose type is in v_tipo_ordem_recebimento and whose entry mode is L, B, P or
// M, with the descriptions of their codes and SITUACAO; middle level: DOCUMENTO, and the statuses asked by
// :abertos, :encerrados, :liberadas, :finalizados (1 = wanted); outer level: newest first. The line
// "/* Clausula ORDER BY */" stands before the outer ORDER BY, so the criteria filter puts its conditions on
// the outer level.
QString listaOrdens();

// UPD_MainTable's statements. ID_ENTIDADE and SEQUENCIAL_PEDIDO come from the codes by sub-select; the
// insert stamps HORA_INICIO with the server's clock; the update leaves HORA_INICIO and USUARIO_INICIO alone.
QString insereOrdem();
QString alteraOrdem();
QString excluiOrdem();
// The fields whose values the update writes as the screen holds them (the columns the screen edits), in the
// statement's order.
QStringList camposDaTela();
// The state of the order :id_recepcao_produto as the list derives it (SITUACAO) and its DATA_ENCERRAMENTO, the
// row held for the transaction (FOR UPDATE).
QString situacaoTravada();

// Q_Empresa: the companies the user may see, as "( 01) Razão social".
QString empresas();
// Q_Parametros, Q_ParametroMateriais, Q_NotaEntradaParametro, all by :CODIGO_EMPRESA.
QString parametros();
QString parametroMateriais();
QString notaEntradaParametro();

}  // namespace zorla::recebimento::sql
