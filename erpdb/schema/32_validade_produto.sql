-- The production and validity text the host's certificate report shows under an item
-- (producao_validade_produto), kept on the order item.
alter table zorla_ven.item_pedido
  add column if not exists producao_validade_produto varchar(400);
