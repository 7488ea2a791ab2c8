-- Production and validity texts of the items of load 9002, which the Ostrima certificate prints under each
-- item when "Imprime Data de Validade" is ticked.
update zorla_ven.item_pedido
   set producao_validade_produto = case sequencial_produto
         when 9201 then 'FABRICACAO: 03/03/2025  VALIDADE: 03/09/2025  LOTE 2025-0303'
         when 9202 then 'FABRICACAO: 04/03/2025  VALIDADE: 04/04/2025  LOTE 2025-0304'
       end
 where sequencial_pedido = 9002;
