-- Sample load for the Sarvona-type certificates: company 31 is BELCORA, whose loads the company-3 sender
-- rule prints with company 3's name as sender and FRIGORIFICO SARVONA LTDA as shipper. Load 9031 holds
-- thirteen products, one more than a Sarvona page, and a certificate observation.
insert into zorla_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj) values
  (3, 'FRIGORIFICO SARVONA UNIDADE TRES LTDA', 'Sarvona Tres', '11.222.333/0003-43'),
  (31, 'BELCORA', 'Belcora', '44.555.666/0001-10');
update zorla_fis.empresa
   set sif = 3131, cidade = 'BARRA DO GARCAS', uf = 'MT', estabelecimento_origem = 'SIF 3131'
 where codigo_empresa = 31;
insert into zorla_ven.parametros (codigo_empresa, imprime_dados_certificado, soma_frete_nota, data_faturamento)
values (31, 0, 0, '2025-03-06');

insert into zorla_fin.cliente (codigo_cliente, razao_social, cidade, uf) values
  (9031, 'DISTRIBUIDORA DE CARNES PANTANAL LTDA', 'CAMPO GRANDE', 'MS');
insert into zorla_fro.veiculo (codigo_veiculo, descricao_equipamento) values (9031, 'CAMINHAO BAU FRIGORIFICO');
insert into zorla_ven.romaneio (sequencial_romaneio, codigo_veiculo, placa_veiculo, numero_lacre, data_saida) values
  (9031, 9031, 'SRV3B13', '313131', '2025-03-07 09:15');

insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao_faturamento, especie_volume, comestivel)
select 9700 + n, 9700 + n, d, 'CAIXA', 1
  from unnest(array['ACEM BOVINO CONGELADO', 'CAPA DE FILE BOVINA', 'CORACAO BOVINO CONGELADO',
                    'COXAO DURO BOVINO', 'COXAO MOLE BOVINO', 'CUPIM BOVINO RESFRIADO', 'FIGADO BOVINO CONGELADO',
                    'FRALDINHA BOVINA', 'LAGARTO BOVINO', 'MAMINHA BOVINA', 'MUSCULO BOVINO CONGELADO',
                    'PATINHO BOVINO', 'RABO BOVINO CONGELADO']) with ordinality as t(d, n);

insert into zorla_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, observacao_certificado) values
  (9031, 31, 9031, 9031, 'PRODUTO INSPECIONADO PELO SIF 3131. TRANSPORTE SOB REFRIGERACAO, VEICULO LACRADO.');
insert into zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, codigo_empresa, codigo_cliente, sequencial_pedido,
                                  sequencial_romaneio, data_emissao, situacao, marca) values
  (9031, 31031, 31, 9031, 9031, 9031, '2025-03-07', 'G', 'BELCORA');
insert into zorla_ven.item_saida_produto (sequencial_item_saida_produto, sequencial_nota_saida, sequencial_produto, quantidade, peso)
select 9700 + n, 9031, 9700 + n, 10 + n, round((250 + n * 37.25)::numeric, 3)
  from generate_series(1, 13) n;

insert into zorla_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto)
select sequencial_item_saida_produto, 9031, sequencial_produto
  from zorla_ven.item_saida_produto where sequencial_nota_saida = 9031;
