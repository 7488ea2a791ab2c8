-- Sample data for the programmed items of a receipt order: products of every receiving form, one of automatic
-- standard weight and one that must be received on pallets; reception destinations of stock types E, P and
-- another, with addresses in the two cold chambers (warehouses 11 and 12); weighing categories; production
-- orders open and closed. Open order 12 (type C, warehouse 11) takes items of destinations 1, 2 and 4.

insert into zorla_mat.camara (id_camara, descricao) values
  (1, 'CAMARA 01 - RESFRIADOS'), (2, 'CAMARA 02 - CONGELADOS'), (3, 'TUNEL DE CONGELAMENTO');
insert into zorla_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao) values
  (1101, 11, 'RUA A - PORTA-PALETE 01'), (1102, 11, 'RUA B - PORTA-PALETE 02'), (1201, 12, 'RUA C - BLOCADO 01');

insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, tipo_estoque,
  atualiza_estoque, id_camara, id_endereco_almoxarifado, ativo) values
  (1, 1, 'ESTOQUE RESFRIADOS', 'E', 1, 1, 1101, 1),
  (2, 2, 'PRODUCAO - DESOSSA', 'P', 1, 3, null, 1),
  (3, 3, 'ESTOQUE CONGELADOS', 'E', 1, 2, 1201, 1),
  (4, 4, 'RETORNO SEM ESTOQUE', 'R', 0, 1, null, 1),
  (5, 5, 'ESTOQUE SEM REGRA', 'E', null, 1, 1102, 1),
  (6, 6, 'EXPEDICAO ANTIGA', 'E', 1, 2, 1201, 0);

insert into zorla_ven.categoria_recepcao_produto (id_categoria_recepcao_produto, codigo_categoria, descricao) values
  (1, 1, 'BOVINO ADULTO'), (2, 2, 'VITELO'), (3, 3, 'SUINO');

insert into zorla_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, data_encerramento) values
  (5001, 1, 'DESOSSA TRASEIRO BOVINO', null),
  (5002, 1, 'DESOSSA DIANTEIRO BOVINO', null),
  (5003, 1, 'DESOSSA DE OUTUBRO', current_date - 40),
  (5004, 2, 'DESOSSA DA FILIAL', null);

-- The certificate products are produced here too.
update zorla_ven.produto set descricao = descricao_faturamento, movimentacao_producao = 'A', permite_peso_padrao = 0,
  imprimir_etiqueta_produto = 0, paletizacao_obrigatoria = 0, codigo_material = sequencial_produto
 where sequencial_produto between 9101 and 9203;

insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento, forma_recebimento,
  movimentacao_producao, forma_movimentacao, permite_peso_padrao, tipo_peso_padrao, imprimir_etiqueta_produto,
  paletizacao_obrigatoria, tara_producao, tara_carretilha, tara_gancheira, peso_liquido, codigo_material,
  codigo_unidade_medida, especie_volume, comestivel) values
  (9301, 9301, 'MAMINHA BOVINA RESFRIADA', 'MAMINHA BOVINA RESFRIADA', 'EI', 'A', 'CX', 0, null, 0, 0, 0.5, 0, 0, 20, 9301, 'KG', 'CAIXA', 1),
  (9302, 9302, 'MEIA CARCACA BOVINA', 'MEIA CARCACA BOVINA', 'BA', 'A', 'PC', 0, null, 0, 0, 0, 1.2, 0.8, null, 9302, 'KG', 'PECA', 1),
  (9303, 9303, 'MIUDOS BOVINOS A GRANEL', 'MIUDOS BOVINOS A GRANEL', 'SE', 'A', 'GR', 0, null, 1, 0, 0, 0, 0, null, 9303, 'KG', 'GRANEL', 1),
  (9304, 9304, 'ACEM BOVINO EM LOTE', 'ACEM BOVINO EM LOTE', 'EL', 'A', 'CX', 0, null, 0, 0, 0.5, 0, 0, 25, 9304, 'KG', 'CAIXA', 1),
  (9305, 9305, 'PATINHO BOVINO EM PALETE', 'PATINHO BOVINO EM PALETE', 'EP', 'A', 'CX', 0, null, 0, 0, 0.5, 0, 0, 25, 9305, 'KG', 'CAIXA', 1),
  (9306, 9306, 'HAMBURGUER BOVINO CAIXA PADRAO', 'HAMBURGUER BOVINO CAIXA PADRAO', 'EI', 'A', 'CX', 1, 'A', 1, 0, 0.4, 0, 0, 12, 9306, 'KG', 'CAIXA', 1),
  (9307, 9307, 'CUPIM BOVINO CONGELADO', 'CUPIM BOVINO CONGELADO', 'EL', 'A', 'CX', 0, null, 0, 1, 0.5, 0, 0, 18, 9307, 'KG', 'CAIXA', 1);

-- CARNES PANTANAL's purchase order 123 of this year buys maminha and acem (the products of an order of type I).
insert into zorla_mat.item_compra (id_item_compra, ano_ordem_compra, numero_ordem_compra, codigo_material, quantidade)
  select i, extract(year from current_date), 123, m, q from (values (1, 9301, 500), (2, 9304, 800)) v(i, m, q);
