-- Sample loads for the certificates: load 9001 carries edible products, load 9002 products that are not
-- edible, with a long certificate observation. Company 1 prints them.
update zorla_fis.empresa
   set sif = 1234, cidade = 'CUIABA', uf = 'MT', estabelecimento_origem = 'SIF 1234'
 where codigo_empresa = 1;
insert into zorla_ven.parametros (codigo_empresa, imprime_dados_certificado, soma_frete_nota) values (1, 0, 0);

insert into zorla_fin.cliente (codigo_cliente, razao_social, cidade, uf) values
  (9001, 'SUPERMERCADOS BOM PRECO LTDA', 'SAO PAULO', 'SP'),
  (9002, 'GRAXARIA CENTRO OESTE LTDA', 'RONDONOPOLIS', 'MT');
insert into zorla_fro.veiculo (codigo_veiculo, descricao_equipamento) values
  (9001, 'CAMINHAO BAU FRIGORIFICO'), (9002, 'CARRETA GRANELEIRA');
insert into zorla_ven.romaneio (sequencial_romaneio, codigo_veiculo, placa_veiculo, numero_lacre, data_saida) values
  (9001, 9001, 'QBC1D23', '778899', '2025-03-07 14:30'),
  (9002, 9002, 'RTX4E56', '112233', '2025-03-07 16:00');

insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao_faturamento, especie_volume, comestivel) values
  (9101, 9101, 'ALCATRA BOVINA CONGELADA', 'CAIXA', 1),
  (9102, 9102, 'CONTRA FILE BOVINO RESFRIADO', 'CAIXA', 1),
  (9103, 9103, 'COSTELA BOVINA CONGELADA', 'CAIXA', 1),
  (9104, 9104, 'PICANHA BOVINA RESFRIADA', 'CAIXA', 1),
  (9201, 9201, 'SEBO BOVINO INDUSTRIAL', 'BAG', 0),
  (9202, 9202, 'OSSO BOVINO PARA FARINHA', 'GRANEL', 0),
  (9203, 9203, 'SANGUE BOVINO PARA FARINHA', 'TANQUE', 0);

insert into zorla_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, observacao_certificado) values
  (9001, 1, 9001, 9001, 'PRODUTO INSPECIONADO PELO SIF 1234'),
  (9002, 1, 9002, 9002,
   'PRODUTOS NAO COMESTIVEIS DESTINADOS EXCLUSIVAMENTE A GRAXARIA, CONFORME AUTORIZACAO DO SERVICO DE INSPECAO '
   'FEDERAL. TRANSPORTE EM VEICULO LACRADO, HIGIENIZADO ANTES DO EMBARQUE, SEM PARADAS ATE O DESTINO. '
   'PROIBIDO O USO PARA CONSUMO HUMANO OU ANIMAL SEM O DEVIDO PROCESSAMENTO TERMICO.');

insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, codigo_empresa, codigo_cliente, sequencial_pedido,
                                  sequencial_romaneio, data_emissao, situacao, marca) values
  (9001, 15001, 1, 9001, 9001, 9001, '2025-03-07', 'G', 'FRIGO DEMO'),
  (9002, 15002, 1, 9002, 9002, 9002, '2025-03-07', 'G', null);
insert into zorla_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida, sequencial_produto, quantidade, peso) values
  (9101, 9001, 9101, 120, 2460.5), (9102, 9001, 9102, 80, 1635.2), (9103, 9001, 9103, 60, 1811.75),
  (9104, 9001, 9104, 45, 540.9),
  (9201, 9002, 9201, 12, 9600), (9202, 9002, 9202, 1, 12500), (9203, 9002, 9203, 1, 8000);

insert into zorla_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto)
select sequencial_item_saida_produto, n.sequencial_pedido, i.sequencial_produto
  from zorla_ven.item_saida_produto i join zorla_mat.nota_saida n using (sequencial_nota_saida)
 where n.sequencial_nota_saida in (9001, 9002);
insert into zorla_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido)
select sequencial_item_pedido, sequencial_item_pedido from zorla_ven.item_pedido where sequencial_pedido in (9001, 9002);
insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_pedido_lote, codigo_sif)
select id_item_pedido_lote, id_item_pedido_lote, '1234' from zorla_ven.item_pedido_lote where id_item_pedido_lote between 9000 and 9999;

-- Load 9420: two invoices for two clients, their orders with different certificate observations, for the
-- certificates and guides that print one document per invoice.
update zorla_fis.empresa set endereco = 'RODOVIA BR 364 KM 12', numero = 'S/N' where codigo_empresa = 1;
insert into zorla_fin.cliente (codigo_cliente, razao_social, cidade, uf, endereco, numero) values
  (9420, 'CASA DE CARNES BOI DE OURO LTDA', 'GOIANIA', 'GO', 'AV ANHANGUERA', '1500'),
  (9421, 'MERCADO CENTRAL DE ANAPOLIS LTDA', 'ANAPOLIS', 'GO', 'RUA BARAO DO RIO BRANCO', null);
insert into zorla_ven.romaneio (sequencial_romaneio, codigo_veiculo, placa_veiculo, numero_lacre, data_saida) values
  (9420, 9001, 'GOI4A20', '942042', '2025-03-10 05:30');
insert into zorla_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, observacao_certificado) values
  (9420, 1, 9420, 9420, 'MANTER RESFRIADO ENTRE 0 E 4 GRAUS. ENTREGA NO CENTRO DE DISTRIBUICAO.'),
  (9421, 1, 9421, 9420, 'PRODUTO CONGELADO. NAO RECONGELAR APOS O DESCONGELAMENTO.');
insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, codigo_empresa, codigo_cliente, sequencial_pedido,
                                  sequencial_romaneio, data_emissao, situacao, marca) values
  (9420, 15420, 1, 9420, 9420, 9420, '2025-03-10', 'G', 'FRIGO DEMO'),
  (9421, 15421, 1, 9421, 9421, 9420, '2025-03-10', 'I', 'FRIGO DEMO');
insert into zorla_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida, sequencial_produto, quantidade, peso) values
  (942001, 9420, 9101, 35, 718.2), (942002, 9420, 9102, 20, 410.6), (942003, 9420, 9104, 12, 144.3),
  (942101, 9421, 9103, 18, 543.9), (942102, 9421, 9104, 8, 96.4);
