-- Sample receipt orders: the demo user sees company 1 only; both companies have their types, parameters,
-- suppliers, clients, carriers and warehouses, and company 1 about forty orders over the last sixty days in
-- every state and in types C, E, D, N, I and M.
insert into zorla.usuario_empresa (usuario, codigo_empresa) values (current_user, 1);
update zorla_fis.empresa set cgc = '11222333000181' where codigo_empresa = 1;
update zorla_fis.empresa set cgc = '11222333000262' where codigo_empresa = 2;

insert into zorla_ven.tipo_ordem_recebimento (codigo_empresa, codigo, descricao)
  select e, t.codigo, t.descricao from unnest(array[1, 2]) e,
    (values ('C', 'Compra de Produtos'), ('E', 'Transferência Produto'), ('X', 'Transferência Triangular'),
            ('D', 'Devolução'), ('N', 'Retorno Estoque (NFe Cancelada)'), ('I', 'Compra Normativa BRC'),
            ('R', 'Produto Rastreado'), ('M', 'Entrada Material')) t(codigo, descricao);

insert into zorla_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) values
  (101, 'ENTRADA POR TRANSFERENCIA', 'REC'), (102, 'TRANSFERENCIA EXPORTACAO', 'REC'), (103, 'DEVOLUCAO DE VENDA', 'DEV'),
  (104, 'COMPRA DE PRODUTOS', 'REC'), (105, 'RETORNO NFE CANCELADA', 'CAN');
-- The movement type of the expected boxes an import generates.
insert into zorla_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie, especie_relacionada)
  values (106, 'RECEPCAO IMPORTACAO PRODUTOS', 'REC', 'REC');
insert into zorla_pcp.parametros (codigo_empresa, recepcao_entrada, recepcao_transferencia_exp, recepcao_devolucao,
  recepcao_compra_produtos, recepcao_cancelamento_nfe, recepcao_importacao_produto)
  values (1, 101, 102, 103, 104, 105, 106), (2, 101, 102, 103, 104, 105, 106);
update zorla_ven.parametros set permit_liberar_or_sem_chave_nf = 1, obrigatorio_ordem_compra = 0,
  obrig_inf_transp_recepcao = 0, solicita_placa_recepcao = 0, utiliza_almox_padrao_recepcao = 0
 where codigo_empresa = 1;
insert into zorla_ven.parametros (codigo_empresa, permit_liberar_or_sem_chave_nf, obrigatorio_ordem_compra,
  obrig_inf_transp_recepcao, solicita_placa_recepcao, utiliza_almox_padrao_recepcao, almoxarifado_padrao_recepcao)
  values (2, 0, 1, 1, 1, 1, 21);
insert into zorla_mat.parametro_materiais (codigo_empresa, utiliza_normativa_brc, almoxarifado_recep_material)
  values (1, 1, 0), (2, 0, 0);
insert into zorla_mat.nota_entrada_parametros (codigo_empresa, recepcao_fisica, mascara_numero_documento)
  values (1, 'O', '999999999;0;_'), (2, 'O', '999999999;0;_');
insert into zorla_mat.categoria_nota_entrada (codigo_categoria, descricao, possui_recepcao_fisica)
  values (1, 'COMPRA PARA INDUSTRIALIZACAO', 1);

insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cpf_cnpj) values
  (2001, 201, 'FRIGORIFICO BOI DOURADO LTDA', 'BOI DOURADO', 1, '33.009.911/0025-06'),
  (2002, 202, 'CARNES PANTANAL S.A.', 'CARNES PANTANAL', 1, '12.345.678/0001-95'),
  (2003, 203, 'EMBALAGENS CUIABA LTDA', 'EMBALAGENS CUIABA', 1, '23.456.789/0001-10'),
  (2004, 204, 'ABATEDOURO ANTIGO LTDA', 'ABATEDOURO ANTIGO', 0, '34.567.890/0001-20'),
  (2101, 301, 'SUPERMERCADOS BOA COMPRA LTDA', 'BOA COMPRA', 1, '45.678.901/0001-30'),
  (2102, 302, 'FRIGO DEMO FILIAL NORTE LTDA', 'FRIGO NORTE', 1, '11.222.333/0002-62'),
  (2201, 401, 'TRANSPORTADORA RAPIDO OESTE LTDA', 'RAPIDO OESTE', 1, '56.789.012/0001-40'),
  (2202, 402, 'FRIO EXPRESS TRANSPORTES LTDA', 'FRIO EXPRESS', 1, '67.890.123/0001-50');
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, razao_social, cgc, sif, orgao_sanitario,
  forma_recepcao_prod_mat) values
  (201, 2001, 'FRIGORIFICO BOI DOURADO LTDA', '33.009.911/0025-06', 2145, null, 2),
  (202, 2002, 'CARNES PANTANAL S.A.', '12.345.678/0001-95', 3321, 'SISBI', 3),
  (203, 2003, 'EMBALAGENS CUIABA LTDA', '23.456.789/0001-10', null, null, null),
  (204, 2004, 'ABATEDOURO ANTIGO LTDA', '34.567.890/0001-20', 998, null, 0);
insert into zorla_fin.cliente (codigo_cliente, id_entidade, cgc, razao_social) values
  (301, 2101, '45.678.901/0001-30', 'SUPERMERCADOS BOA COMPRA LTDA'),
  (302, 2102, '11222333000262', 'FRIGO DEMO FILIAL NORTE LTDA');
insert into zorla_ven.transportadora (sequencial_transportadora, razao_social, id_entidade) values
  (401, 'TRANSPORTADORA RAPIDO OESTE LTDA', 2201), (402, 'FRIO EXPRESS TRANSPORTES LTDA', 2202);
insert into zorla_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values
  (11, 1, 'CAMARA DE RESFRIADOS'), (12, 1, 'CAMARA DE CONGELADOS'), (13, 1, 'ALMOXARIFADO DE MATERIAIS'),
  (21, 2, 'CAMARA FILIAL NORTE');
insert into zorla_mat.brc_homolog_fornecedor (id_brc_homolog_fornecedor, codigo_fornecedor, data_inicial, data_final)
  values (1, 202, current_date - 365, current_date + 365);
insert into zorla_pec.destino_abate (id_destino_abate, descricao, tipo_destino, ativo) values
  (501, 'SIF 2145 - FRIGORIFICO BOI DOURADO', 'P', 1);

-- Entry notes of the suppliers: note 100006 closed by the fiscal module.
insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie,
  codigo_fornecedor, codigo_categoria, situacao, data_entrada, data_fechamento, usuario_fechamento)
  select 3000 + i, 1, 'NFE', 100000 + i, '1', case when i % 2 = 0 then 2001 else 2002 end, 1,
         case when i = 6 then 'F' else 'A' end, current_date - (i * 3) / 2,
         case when i = 6 then current_date - 2 end, case when i = 6 then 'FISCAL' end
    from generate_series(1, 40) i;

-- Forty orders: i % 4 decides the state (open, released, closed, finalized), i % 6 the type.
insert into zorla_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
  tipo_recepcao, forma_entrada, numero_nota_entrada, hora_inicio, usuario_inicio, sequencial_transportadora,
  placa_veiculo, tipo_documento, observacao, impresso, codigo_almoxarifado, liberada_recepcao,
  data_liberacao_recepcao, usuario_liberacao_recepcao, data_encerramento, usuario_encerramento, origem,
  tipo_rastreabilidade, paletizar, utiliza_recepcao_forma_entrada, utiliza_rastreabilidade_abate,
  utiliza_sequencia_peca_banda, data_fim_processo, usuario_fim_processo)
select i, 1,
       case (array['C', 'E', 'D', 'N', 'I', 'M'])[1 + i % 6]
         when 'D' then 2101 when 'E' then 2102 when 'N' then 2101 when 'I' then 2002
         else case when i % 2 = 0 then 2001 else 2002 end end,
       '1', current_date - (i * 3) / 2,
       (array['C', 'E', 'D', 'N', 'I', 'M'])[1 + i % 6],
       case when (array['C', 'E', 'D', 'N', 'I', 'M'])[1 + i % 6] = 'I' then 'M'
            when i % 5 = 0 then 'B' else 'L' end,
       100000 + i, current_date - (i * 3) / 2 + time '07:30', 'DEMO',
       case when i % 3 = 0 then null when i % 3 = 1 then 401 else 402 end,
       case when i % 3 = 0 then null else 'QBC' || lpad((1000 + i)::text, 4, '0') end,
       'NF', null, 0,
       case when (array['C', 'E', 'D', 'N', 'I', 'M'])[1 + i % 6] = 'M' then 13 else 11 + i % 2 end,
       case when i % 4 = 0 then 0 else 1 end,
       case when i % 4 <> 0 then current_date - (i * 3) / 2 + time '09:00' end,
       case when i % 4 <> 0 then 'DEMO' end,
       case when i % 4 in (2, 3) then current_date - (i * 3) / 2 + time '16:00' end,
       case when i % 4 in (2, 3) then 'DEMO' end,
       case when i % 7 = 0 then 'A' else 'M' end, 'P', 0, 0, 0, 0,
       case when i % 4 = 3 then current_date - (i * 3) / 2 + 1 end,
       case when i % 4 = 3 then 'ERP' end
  from generate_series(1, 40) i;
select setval('zorla_ven.sq_recepcao_produto', 1000);
