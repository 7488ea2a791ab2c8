-- Sample loads that reach the other branches of the certificates (beside 02_certificados.sql):
--   load 9003: printed by company 2, whose establishment of origin is blank, so the certificates print
--              "SIF - " with the SIF edit or, when it is empty, the company's SIF (5678);
--   load 9004: two orders of company 1 to different clients and cities, so consignee and destination
--              print "DIVERSOS" unless the screen's edits override them.
update zorla_fis.empresa
   set sif = 5678, cidade = 'SINOP', uf = 'MT', estabelecimento_origem = null
 where codigo_empresa = 2;
insert into zorla_ven.parametros (codigo_empresa, imprime_dados_certificado, soma_frete_nota) values (2, 0, 0);

insert into zorla_fin.cliente (codigo_cliente, razao_social, cidade, uf) values
  (9003, 'ACOUGUE CENTRAL DE CAMPO GRANDE LTDA', 'CAMPO GRANDE', 'MS');
insert into zorla_ven.romaneio (sequencial_romaneio, codigo_veiculo, placa_veiculo, numero_lacre, data_saida) values
  (9003, 9001, 'SNP7H89', '445566', '2025-03-08 06:15'),
  (9004, 9001, 'QBC1D23', '990011', '2025-03-09 05:40');

insert into zorla_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, observacao_certificado) values
  (9003, 2, 9001, 9003, 'CARGA DA FILIAL NORTE'),
  (9004, 1, 9001, 9004, null),
  (9005, 1, 9003, 9004, null);

insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, codigo_empresa, codigo_cliente, sequencial_pedido,
                                  sequencial_romaneio, data_emissao, situacao, marca) values
  (9003, 25001, 2, 9001, 9003, 9003, '2025-03-08', 'G', 'FRIGO NORTE'),
  (9004, 15003, 1, 9001, 9004, 9004, '2025-03-09', 'G', 'FRIGO DEMO'),
  (9005, 15004, 1, 9003, 9005, 9004, '2025-03-09', 'I', 'FRIGO DEMO');
insert into zorla_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida, sequencial_produto, quantidade, peso) values
  (9301, 9003, 9101, 40, 820.4), (9302, 9003, 9104, 25, 300.25),
  (9401, 9004, 9102, 30, 610.8), (9402, 9004, 9103, 20, 604.1),
  (9501, 9005, 9101, 15, 307.65), (9502, 9005, 9104, 10, 120.2);

insert into zorla_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto)
select sequencial_item_saida_produto, n.sequencial_pedido, i.sequencial_produto
  from zorla_ven.item_saida_produto i join zorla_mat.nota_saida n using (sequencial_nota_saida)
 where n.sequencial_nota_saida in (9003, 9004, 9005);
insert into zorla_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido)
select sequencial_item_pedido, sequencial_item_pedido from zorla_ven.item_pedido where sequencial_pedido in (9003, 9004, 9005);
insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_pedido_lote, codigo_sif)
select id_item_pedido_lote, id_item_pedido_lote, case when id_item_pedido_lote < 9400 then '5678' else '1234' end
  from zorla_ven.item_pedido_lote where id_item_pedido_lote between 9300 and 9599;
