-- Supplier-file import: the file layouts with their fields, the fields a layout may use, the four built-in
-- layouts, the boxes read from the stored files, the product mapping and the integration tables that the
-- readers check, and what the generation of the expected boxes writes (shipping list, expected boxes).
-- Tables shared with other files are created when missing and completed column by column; keys and indexes
-- are added only when missing, so the files may land in any order.

-- A text column widened to at least p_largura characters. PostgreSQL refuses to change the type of a column
-- that a view reads: such views are dropped for the change and created again as they were.
create or replace function zorla.alarga_coluna_texto(p_tabela regclass, p_coluna name, p_largura integer)
returns void language plpgsql as $$
declare
  v_num    smallint;
  v_largura integer;
  v_view   record;
  v_defs   text[] := '{}';
  v_def    text;
begin
  select a.attnum, case when a.atttypmod > 4 then a.atttypmod - 4 end
    into v_num, v_largura
    from pg_attribute a
   where a.attrelid = p_tabela and a.attname = p_coluna and not a.attisdropped;
  if v_num is null then
    raise exception 'coluna %.% não existe', p_tabela, p_coluna;
  end if;
  if v_largura is null or v_largura >= p_largura then
    return;  -- unlimited or wide enough
  end if;
  for v_view in
    select distinct c.oid, n.nspname, c.relname
      from pg_depend d
      join pg_rewrite r on r.oid = d.objid
      join pg_class c on c.oid = r.ev_class
      join pg_namespace n on n.oid = c.relnamespace
     where d.classid = 'pg_rewrite'::regclass and d.refobjid = p_tabela and d.refobjsubid = v_num
       and c.oid <> p_tabela and c.relkind = 'v'
  loop
    v_defs := v_defs || format('create view %I.%I as %s', v_view.nspname, v_view.relname,
                               pg_get_viewdef(v_view.oid));
    execute format('drop view %I.%I', v_view.nspname, v_view.relname);
  end loop;
  execute format('alter table %s alter column %I type varchar(%s)', p_tabela, p_coluna, p_largura);
  foreach v_def in array v_defs loop
    execute v_def;
  end loop;
end $$;

-- The characters of a text other than the digits 0 to 9; null when nothing is left. The user-layout readers
-- tell a mask's kind by it: "999,99" gives ",", "9999.99" gives "." (numbers), "99999" gives null (text),
-- "DD/MM/YYYY" keeps its Y (dates). A mask such as "FM999,999.999" gives "FM,." and so counts as text.
create or replace function zorla.so_caracter(p_texto text) returns varchar
language sql immutable as $$ select nullif(regexp_replace(coalesce(p_texto, ''), '[0-9]', '', 'g'), '') $$;

-- File layouts: one row per layout, and its fields in file order.
create table if not exists zorla_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec numeric primary key);
alter table zorla_ven.layout_arquivo_exp_rec
  add column if not exists descricao   varchar(100),
  add column if not exists expedicao   numeric(1) default 0,
  add column if not exists recepcao    numeric(1) default 0,
  add column if not exists formato     varchar(1) default 'T',
  add column if not exists ativo       numeric(1) default 1,
  add column if not exists uso_interno numeric(1) default 0;

create table if not exists zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos numeric primary key);
alter table zorla_ven.layout_exp_rec_campos
  add column if not exists id_layout_arquivo_exp_rec numeric,
  add column if not exists campo                     varchar(60),
  add column if not exists formato                   varchar(60),
  add column if not exists ordem                     numeric;
create index if not exists layout_exp_rec_campos_layout
  on zorla_ven.layout_exp_rec_campos (id_layout_arquivo_exp_rec, ordem);

-- The fields a layout may use: every name the user-layout readers know, plus names the readers ignore; with
-- the text shown to users, the default mask and whether users may change it.
create or replace view zorla_ven.v_exp_expedicao_campos_disp as
select campo::varchar(60) as campo, descricao::varchar(100) as descricao,
       formato_padrao::varchar(60) as formato_padrao, permite_edicao::varchar(1) as permite_edicao
  from (values
    ('NUMERO_CAIXA',                'Número da Caixa',                                'XXXXXXXXXXXXXXXXXXXXXXXXX', 'N'),
    ('CODIGO_PRODUTO',              'Código do Produto',                              'XXXXXXXXXXXX',              'N'),
    ('PESO_BRUTO',                  'Peso Bruto (kg)',                                '999999.999',                'S'),
    ('PESO',                        'Peso Líquido (kg)',                              '999999.999',                'S'),
    ('TARA_CAIXA',                  'Tara da Caixa - Embalagem Secundária (kg)',      '999999.999',                'S'),
    ('TARA_EMBALAGEM',              'Tara da Embalagem - Embalagem Primária (kg)',    '999999.999',                'S'),
    ('TARA_TOTAL',                  'Tara Total (kg)',                                '999999.999',                'S'),
    ('DATA_PRODUCAO',               'Data de Produção',                               'DD/MM/YYYY',                'S'),
    ('DATA_VALIDADE',               'Data de Validade',                               'DD/MM/YYYY',                'S'),
    ('CODIGO_SIF',                  'Número do SIF',                                  'XXXXXX',                    'N'),
    ('ID_PALLET',                   'Identificação do Pallet',                        '00000000000000000000',      'S'),
    ('DATA_ABATE',                  'Data de Abate',                                  'DD/MM/YYYY',                'S'),
    ('NUMERO_DOCUMENTO',            'Número do Documento',                            '000000000',                 'S'),
    ('SEXO',                        'Sexo do Animal (M ou F)',                        'X',                         'N'),
    ('SERIE_DOCUMENTO',             'Série do Documento',                             '000',                       'S'),
    ('QTDE_PC_CX',                  'Quantidade de Peças na Caixa',                   '999999',                    'S'),
    ('TARA_PALLET',                 'Tara do Pallet',                                 '999999',                    'S'),
    ('TARA_RACK',                   'Tara do Rack',                                   '999999',                    'S'),
    ('TARA_STRECH',                 'Tara do Filme Strech',                           '999999',                    'S'),
    ('TARA_CANTONEIRA',             'Tara das Cantoneiras',                           '999999',                    'S'),
    ('BANDA',                       'Banda (1 ou 2)',                                 '0',                         'S'),
    ('SEQUENCIA_ABATE',             'Sequência de Abate',                             '0000',                      'S'),
    ('ID_ESPECIE_ANIMAL',           'Id Espécie Animal do Fornecedor',                '000000000',                 'S'),
    ('ID_IDADE_ANIMAL',             'Id Idade do Animal do Fornecedor',               '000000000',                 'S'),
    ('DIA',                         'D.I.A. do Animal',                               '0000000000000000',          'S'),
    ('ID_REGISTRO_ABATE',           'ID Registro Abate',                              '000000000',                 'S'),
    ('CNPJ_FORNECEDOR',             'CNPJ do Fornecedor',                             '00000000000000',            'S'),
    ('TARA_INTERNA',                'Tara Interna (kg)',                              '999999.999',                'S'),
    ('TARA_EXTERNA',                'Tara Externa (kg)',                              '999999.999',                'S'),
    ('UNIDADE_MEDIDA',              'Unidade de Medida',                              'XXX',                       'N'),
    ('SEQUENCIAL_PEDIDO',           'Sequencial do Pedido',                           '0000000000',                'S'),
    ('DESCRICAO',                   'Descrição do Produto',                           'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX', 'N'),
    ('CODIGO_RASTREABILIDADE',      'Código de Rastreabilidade',                      'XXXXXXXXXXXXXXXXXXXX',      'N'),
    ('CODIGO_FILIAL',               'Código da Filial',                               'XXX',                       'N'),
    ('NUMERO_ITEM_DOCUMENTO',       'Número do Item no Documento',                    '000',                       'S'),
    ('REFERENCIA_PRODUTO',          'Referência do Produto',                          'XXXX',                      'N'),
    ('DATA_CONGELAMENTO',           'Data de Congelamento',                           'DD/MM/YYYY',                'S'),
    ('BRANCOS',                     'Brancos',                                        'X',                         'S'),
    ('QUANTIDADE_DENTRO_EMBALAGEM', 'Quantidade Dentro das Embalagens do Volume',     '000',                       'S'),
    ('QUANTIDADE_INTERNA_VOLUME',   'Quantidade Interna do Volume',                   '000',                       'S'),
    ('TMV',                         'Texto Fixo "TMV"',                               'XXX',                       'N'),
    ('HORA_GERACAO_VOLUME',         'Hora de Geração do Volume',                      'HH24:MI:SS',                'S'),
    ('FILIAL_SERIE_NUMERO_VOLUME',  'Filial, Série e Número do Volume',               '000000000000',              'S'),
    ('UNIDADE_PRODUCAO',            'Unidade de Produção',                            'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX', 'N'),
    ('DATA_EMBALAGEM',              'Data de Embalagem',                              'DD/MM/YYYY',                'S'),
    ('ASTERISCOS',                  'Asteriscos ("*" e Brancos)',                     'XXXXXXXXXX',                'S'),
    ('CODIGO_BARRAS_REDUZIDO',      'Código de Barras Reduzido',                      'XXXXXXXXXXXXXX',            'N'),
    ('CODIGO_BARRAS_NORMAL',        'Código de Barras',                               'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX', 'N'),
    ('SEQUENCIAL',                  'Sequencial de Pesagem',                          '000000',                    'S'),
    ('SITUACAO',                    'Situação (E Em Estoque, B Baixado)',             'X',                         'N'),
    ('ZEROS',                       'Zeros',                                          '0',                         'S'),
    ('TEXTO_FIXO',                  'Texto Fixo',                                     'X',                         'S'),
    ('PESO_TARA_TOTAL',             'Peso da Tara Total (kg)',                        '999999.999',                'S')
  ) as c(campo, descricao, formato_padrao, permite_edicao);

-- The four built-in layouts, read by readers of fixed positions; their fields only describe the file for the
-- printed description. Ids 1 to 4 are fixed; the sequences move past them.
insert into zorla_ven.layout_arquivo_exp_rec
  (id_layout_arquivo_exp_rec, descricao, expedicao, recepcao, formato, ativo, uso_interno) values
  (1, 'Brevanto ERP', 1, 1, 'F', 1, 1),
  (2, 'CSV', 0, 1, 'P', 1, 1),
  (3, 'TXT - 218 Posições', 0, 1, 'F', 1, 1),
  (4, 'TXT - 251 Posições', 0, 1, 'F', 1, 1)
on conflict (id_layout_arquivo_exp_rec) do nothing;

insert into zorla_ven.layout_exp_rec_campos (id_layout_exp_rec_campos, id_layout_arquivo_exp_rec, campo, formato, ordem)
select 1000 + f.ordem, 1, f.campo, f.formato, f.ordem
  from (values
  -- 376 or 447 characters; the slaughter block (377 to 447) only on lines of 447.
  ( 1, 'CODIGO_FILIAL',               'XXX'),                          --   1-3
  ( 2, 'SERIE_DOCUMENTO',             '000'),                          --   4-6
  ( 3, 'NUMERO_DOCUMENTO',            '000000000'),                    --   7-15
  ( 4, 'NUMERO_ITEM_DOCUMENTO',       '000'),                          --  16-18
  ( 5, 'SEQUENCIAL',                  '000000'),                       --  19-24 weighing sequence
  ( 6, 'FILIAL_SERIE_NUMERO_VOLUME',  '000000000000'),                 --  25-36
  ( 7, 'CODIGO_PRODUTO',              'XXXXXXXXXXXX'),                 --  37-48
  ( 8, 'REFERENCIA_PRODUTO',          'XXXX'),                         --  49-52
  ( 9, 'DATA_PRODUCAO',               'DDMMYYYY'),                     --  53-60
  (10, 'DATA_VALIDADE',               'DDMMYYYY'),                     --  61-68
  (11, 'DATA_CONGELAMENTO',           'DDMMYYYY'),                     --  69-76
  (12, 'BRANCOS',                     'XXXXXXXX'),                     --  77-84
  (13, 'PESO',                        '000.000'),                      --  85-90 three implied decimals
  (14, 'TARA_EMBALAGEM',              '000.000'),                      --  91-96
  (15, 'TARA_CAIXA',                  '000.000'),                      --  97-102
  (16, 'SITUACAO',                    'X'),                            -- 103
  (17, 'BRANCOS',                     'XXXXXXXXXXXXXXXXXXXXXXXXXXX'),  -- 104-130
  (18, 'ASTERISCOS',                  'XXXXXXXXXX'),                   -- 131-140
  (19, 'QUANTIDADE_INTERNA_VOLUME',   '000'),                          -- 141-143
  (20, 'QUANTIDADE_DENTRO_EMBALAGEM', '000'),                          -- 144-146
  (21, 'BRANCOS',                     'XXX'),                          -- 147-149
  (22, 'PESO_BRUTO',                  '000.000'),                      -- 150-155
  (23, 'TMV',                         'XXX'),                          -- 156-158
  (24, 'HORA_GERACAO_VOLUME',         'HH24MISS'),                     -- 159-164
  (25, 'BRANCOS',                     'XXXXXXXXXX'),                   -- 165-174
  (26, 'QTDE_PC_CX',                  '000.000'),                      -- 175-180
  (27, 'BRANCOS',                     'X'),                            -- 181
  (28, 'NUMERO_CAIXA',                'XXXXXXXXXXXXXXXXXXXXXXXXX'),    -- 182-206 ten digits, fifteen blanks
  (29, 'CODIGO_BARRAS_NORMAL',        'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'), -- 207-246
  (30, 'CODIGO_BARRAS_REDUZIDO',      'XXXXXXXXXXXXXX'),               -- 247-260
  (31, 'UNIDADE_PRODUCAO',            'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'), -- 261-320
  (32, 'DATA_EMBALAGEM',              'DDMMYYYY'),                     -- 321-328
  (33, 'CODIGO_SIF',                  'XXXX'),                         -- 329-332
  (34, 'ID_PALLET',                   '00000000000000000000'),         -- 333-352
  (35, 'TARA_PALLET',                 '000000'),                       -- 353-358
  (36, 'TARA_RACK',                   '000000'),                       -- 359-364
  (37, 'TARA_STRECH',                 '000000'),                       -- 365-370
  (38, 'TARA_CANTONEIRA',             '000000'),                       -- 371-376
  (39, 'BANDA',                       '0'),                            -- 377
  (40, 'SEQUENCIA_ABATE',             '0000'),                         -- 378-381
  (41, 'DATA_ABATE',                  'DDMMYYYY'),                     -- 382-389
  (42, 'ID_ESPECIE_ANIMAL',           '000000000'),                    -- 390-398
  (43, 'SEXO',                        'X'),                            -- 399
  (44, 'ID_IDADE_ANIMAL',             '000000000'),                    -- 400-408
  (45, 'DIA',                         '0000000000000000'),             -- 409-424
  (46, 'ID_REGISTRO_ABATE',           '000000000'),                    -- 425-433
  (47, 'CNPJ_FORNECEDOR',             '00000000000000')                -- 434-447
       ) f(ordem, campo, formato)
union all
select 2000 + f.ordem, 2, f.campo, f.formato, f.ordem
  from (values
  -- Ten fields separated by ";", no header line; numbers with the decimal comma.
  ( 1, 'NUMERO_CAIXA',    'XXXXXXXXXXXXXXXXXXXXXXXXX'),
  ( 2, 'CODIGO_PRODUTO',  'XXXXXXXXXXXX'),
  ( 3, 'DATA_PRODUCAO',   'DDMMYYYY'),
  ( 4, 'DATA_VALIDADE',   'DDMMYYYY'),
  ( 5, 'PESO',            '999999.999'),
  ( 6, 'TARA_EMBALAGEM',  '999999.999'),
  ( 7, 'TARA_CAIXA',      '999999.999'),
  ( 8, 'PESO_BRUTO',      '999999.999'),
  ( 9, 'QTDE_PC_CX',      '999999'),
  (10, 'CODIGO_SIF',      'XXXXXX')
       ) f(ordem, campo, formato)
union all
select 3000 + f.ordem, 3, f.campo, f.formato, f.ordem
  from (values
  -- At least 218 characters; series and document come from the receipt order.
  ( 1, 'BRANCOS',              'XXXX'),                                     --   1-4
  ( 2, 'NUMERO_CAIXA',         '0000000000'),                               --   5-14 short bar code
  ( 3, 'BRANCOS',              'XXXX'),                                     --  15-18
  ( 4, 'CODIGO_BARRAS_NORMAL', '000000000000000000000'),                    --  19-39
  ( 5, 'BRANCOS',              'XXXXXXXX'),                                 --  40-47
  ( 6, 'CODIGO_PRODUTO',       '00000'),                                    --  48-52
  ( 7, 'BRANCOS',              'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'), --  53-102
  ( 8, 'DESCRICAO',            'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'), -- 103-142
  ( 9, 'BRANCOS',              'XXXXXXXXXXXXXXX'),                          -- 143-157
  (10, 'PESO',                 '00.000'),                                   -- 158-162 three implied decimals
  (11, 'BRANCOS',              'XXXXX'),                                    -- 163-167
  (12, 'PESO_BRUTO',           '00.000'),                                   -- 168-172
  (13, 'DATA_PRODUCAO',        'DDMMYYYY'),                                 -- 173-180
  (14, 'DATA_VALIDADE',        'DDMMYYYY'),                                 -- 181-188
  (15, 'BRANCOS',              'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX')            -- 189-218
       ) f(ordem, campo, formato)
union all
select 4000 + f.ordem, 4, f.campo, f.formato, f.ordem
  from (values
  -- Exactly 251 characters.
  ( 1, 'BRANCOS',          'XXX'),                                          --   1-3
  ( 2, 'SERIE_DOCUMENTO',  '000'),                                          --   4-6
  ( 3, 'NUMERO_DOCUMENTO', '000000'),                                       --   7-12
  ( 4, 'BRANCOS',          'XXXXXXXXXXXXXXXXXXXXX'),                        --  13-33
  ( 5, 'CODIGO_PRODUTO',   'XXXXXXXXXXXX'),                                 --  34-45
  ( 6, 'BRANCOS',          'XXXX'),                                         --  46-49
  ( 7, 'DATA_PRODUCAO',    'DDMMYYYY'),                                     --  50-57
  ( 8, 'DATA_VALIDADE',    'DDMMYYYY'),                                     --  58-65
  ( 9, 'BRANCOS',          'XXXXXXXXXXXXXXXX'),                             --  66-81
  (10, 'PESO',             '000.000'),                                      --  82-87 three implied decimals
  (11, 'TARA_EMBALAGEM',   '000.000'),                                      --  88-93
  (12, 'TARA_CAIXA',       '000.000'),                                      --  94-99
  (13, 'BRANCOS',          'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'),       -- 100-137
  (14, 'QTDE_PC_CX',       '000'),                                          -- 138-140 three implied decimals
  (15, 'BRANCOS',          'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX'),       -- 141-178
  (16, 'NUMERO_CAIXA',     '0000000000000000000000000'),                    -- 179-203
  (17, 'BRANCOS',          'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX') -- 204-251
       ) f(ordem, campo, formato)
on conflict (id_layout_exp_rec_campos) do nothing;

select setval('zorla_ven.sq_layout_arquivo_exp_rec',
              greatest((select max(id_layout_arquivo_exp_rec) from zorla_ven.layout_arquivo_exp_rec)::bigint,
                       (select last_value from zorla_ven.sq_layout_arquivo_exp_rec)));
select setval('zorla_ven.sq_layout_exp_rec_campos',
              greatest((select max(id_layout_exp_rec_campos) from zorla_ven.layout_exp_rec_campos)::bigint,
                       (select last_value from zorla_ven.sq_layout_exp_rec_campos)));

-- The suppliers' product codes: a product (zorla_ven.produto) is a material, and a supplier names the
-- material by its own code.
alter table zorla_ven.produto
  add column if not exists codigo_material numeric,
  add column if not exists descricao       varchar(100);
create index if not exists produto_material on zorla_ven.produto (codigo_material);

create table if not exists zorla_mat.material (codigo_material numeric primary key);
alter table zorla_mat.material add column if not exists descricao varchar(100);

create table if not exists zorla_mat.material_fornecedor (
  codigo_material            numeric     not null,
  codigo_fornecedor          numeric     not null,
  codigo_material_fornecedor varchar(70) not null
);
create index if not exists material_fornecedor_codigo
  on zorla_mat.material_fornecedor (codigo_fornecedor, codigo_material_fornecedor);
-- The readers compare a supplier's code trimmed of blanks on both sides.
create index if not exists material_fornecedor_codigo_aparado
  on zorla_mat.material_fornecedor (codigo_fornecedor, btrim(codigo_material_fornecedor));

-- The suppliers that send slaughter data, and how their species and ages map to the plant's.
create table if not exists zorla_ven.fornecedor_integracao (id_fornecedor_integracao numeric primary key);
alter table zorla_ven.fornecedor_integracao
  add column if not exists cnpj      varchar(20),
  add column if not exists descricao varchar(100);
create index if not exists fornecedor_integracao_cnpj on zorla_ven.fornecedor_integracao (cnpj);
create index if not exists fornecedor_cgc on zorla_mat.fornecedor (cgc);
create index if not exists fornecedor_cgc_aparado on zorla_mat.fornecedor (btrim(cgc));

create table if not exists zorla_pec.especie_gado_integra (id_especie_gado_integra numeric primary key);
alter table zorla_pec.especie_gado_integra
  add column if not exists id_fornecedor_integracao numeric,
  add column if not exists id_especie_gado_origem   numeric,
  add column if not exists id_especie_gado          numeric;
create index if not exists especie_gado_integra_origem
  on zorla_pec.especie_gado_integra (id_fornecedor_integracao, id_especie_gado_origem);

create table if not exists zorla_pec.idade_integra (id_idade_integra numeric primary key);
alter table zorla_pec.idade_integra
  add column if not exists id_fornecedor_integracao numeric,
  add column if not exists id_idade_origem          numeric,
  add column if not exists id_idade                 numeric;
create index if not exists idade_integra_origem on zorla_pec.idade_integra (id_fornecedor_integracao, id_idade_origem);

-- Production parameters: the movement type of the expected boxes and whether pallets are dismantled.
alter table zorla_pcp.parametros
  add column if not exists recepcao_importacao_produto  numeric,
  add column if not exists desmontar_pallet_ler_etq_exp numeric;

-- The shipping list an import makes.
alter table zorla_ven.romaneio
  add column if not exists codigo_empresa          numeric,
  add column if not exists data                    timestamp(0),
  add column if not exists data_saida              timestamp(0),
  add column if not exists frete                   varchar(1),
  add column if not exists km_final                numeric,
  add column if not exists km_inicial              numeric,
  add column if not exists vale                    numeric,
  add column if not exists expedido                numeric,
  add column if not exists sobra                   numeric,
  add column if not exists em_expedicao            numeric,
  add column if not exists impresso_faturamento    numeric,
  add column if not exists impresso_estoque        numeric,
  add column if not exists nao_possui_bo           numeric,
  add column if not exists nao_possui_cheque       numeric,
  add column if not exists liberado                numeric,
  add column if not exists valor_frete             numeric,
  add column if not exists pagar_descarga          numeric,
  add column if not exists pagar_entrega           numeric,
  add column if not exists despesa_adicional_frete numeric,
  add column if not exists expedicao_palm          numeric;

-- The boxes read from a stored file. Texts hold what a user layout reads: 60 characters, 70 from JSON.
create table if not exists zorla_ven.importacao_produto_item (id_importacao_produto_item numeric);
alter table zorla_ven.importacao_produto_item
  add column if not exists id_importacao_produto_arquivo numeric,
  add column if not exists id_consistencia_item_recepcao numeric,
  add column if not exists numero_caixa                  varchar(70),
  add column if not exists codigo_produto_arquivo        varchar(70),
  add column if not exists sequencial_produto            numeric,
  add column if not exists sequencia_pesagem             numeric,
  add column if not exists data_producao                 timestamp(0),
  add column if not exists data_validade                 timestamp(0),
  add column if not exists quantidade                    numeric,
  add column if not exists peso_bruto                    numeric,
  add column if not exists peso_liquido                  numeric,
  add column if not exists tara_interna                  numeric,
  add column if not exists tara_externa                  numeric,
  add column if not exists tara_total                    numeric,
  add column if not exists serie                         numeric,
  add column if not exists numero_documento              numeric,
  add column if not exists banda                         varchar(70),
  add column if not exists sequencia_abate               numeric,
  add column if not exists data_abate                    timestamp(0),
  add column if not exists id_especie                    numeric,
  add column if not exists sexo                          varchar(70),
  add column if not exists id_idade                      numeric,
  add column if not exists dia                           varchar(70),
  add column if not exists id_registro_abate             numeric,
  add column if not exists cnpj_fornecedor               varchar(70),
  add column if not exists id_pallet                     numeric,
  add column if not exists tara_pallet                   numeric,
  add column if not exists tara_rack                     numeric,
  add column if not exists tara_strech                   numeric,
  add column if not exists tara_cantoneira               numeric,
  add column if not exists codigo_sif                    varchar(70),
  add column if not exists unidade_medida                varchar(70);
select zorla.alarga_coluna_texto('zorla_ven.importacao_produto_item', c, 70)
  from unnest(array['numero_caixa', 'codigo_produto_arquivo', 'banda', 'sexo', 'dia', 'cnpj_fornecedor',
                    'codigo_sif', 'unidade_medida']) c;

-- The expected boxes take the item's texts as they are.
select zorla.alarga_coluna_texto('zorla_ven.consistencia_item_recepcao', c, 70)
  from unnest(array['numero_caixa', 'banda', 'sexo', 'dia', 'cnpj_fornecedor', 'codigo_sif']) c;

-- Keys: each added when the table does not hold it yet. An import's files and boxes go with it (its list
-- deletes the import row alone); a layout that an import or a file names cannot be deleted.
do $$
declare
  -- table, columns, referenced table, its column, on delete cascade, constraint name
  k record;
  v_existente record;
begin
  if not exists (select 1 from pg_constraint
                  where conrelid = 'zorla_ven.importacao_produto_item'::regclass and contype = 'p') then
    alter table zorla_ven.importacao_produto_item
      add constraint importacao_produto_item_pkey primary key (id_importacao_produto_item);
  end if;

  for k in select * from (values
      ('zorla_ven.importacao_produto_item', 'id_importacao_produto_arquivo',
       'zorla_ven.importacao_produto_arquivo', 'id_importacao_produto_arquivo', true,
       'importacao_produto_item_arquivo_fk'),
      ('zorla_ven.importacao_produto_arquivo', 'id_importacao_produto',
       'zorla_ven.importacao_produto', 'id_importacao_produto', true, 'importacao_produto_arquivo_importacao_fk'),
      ('zorla_ven.importacao_produto', 'id_layout_arquivo_exp_rec',
       'zorla_ven.layout_arquivo_exp_rec', 'id_layout_arquivo_exp_rec', false, 'importacao_produto_layout_fk'),
      ('zorla_ven.importacao_produto_arquivo', 'id_layout_arquivo_exp_rec',
       'zorla_ven.layout_arquivo_exp_rec', 'id_layout_arquivo_exp_rec', false,
       'importacao_produto_arquivo_layout_fk'),
      ('zorla_ven.layout_exp_rec_campos', 'id_layout_arquivo_exp_rec',
       'zorla_ven.layout_arquivo_exp_rec', 'id_layout_arquivo_exp_rec', false, 'layout_exp_rec_campos_layout_fk')
    ) t(tabela, coluna, referencia, coluna_referencia, cascata, nome)
  loop
    -- A key on that column to that table, declared by whichever file created the table.
    select c.conname, c.confdeltype into v_existente
      from pg_constraint c
     where c.conrelid = k.tabela::regclass and c.contype = 'f' and c.confrelid = k.referencia::regclass
       and c.conkey = array[(select attnum from pg_attribute
                              where attrelid = k.tabela::regclass and attname = k.coluna)];
    if found and (v_existente.confdeltype = 'c') = k.cascata then
      continue;
    end if;
    if found then
      execute format('alter table %s drop constraint %I', k.tabela, v_existente.conname);
    end if;
    execute format('alter table %s add constraint %I foreign key (%I) references %s (%I)%s', k.tabela, k.nome,
                   k.coluna, k.referencia, k.coluna_referencia,
                   case when k.cascata then ' on delete cascade' else '' end);
  end loop;
end $$;

-- What the readers' checks and the generation look up.
-- A box number is compared trimmed of blanks on both sides, however the file that stored it spelled it.
drop index if exists zorla_ven.importacao_produto_item_caixa;
create index if not exists importacao_produto_item_caixa_aparada
  on zorla_ven.importacao_produto_item (btrim(numero_caixa));
-- By file and key: the import detail reads a file's boxes in the order of their key, a packet at a time.
create index if not exists importacao_produto_item_arquivo
  on zorla_ven.importacao_produto_item (id_importacao_produto_arquivo, id_importacao_produto_item);

-- The next packet of a file's boxes after a key (null: from the first), in the order of their key: the import
-- detail's grid reads an import of any size a packet at a time. Each packet is a walk along the index above from
-- (file, key) to the end of the file, whatever the statistics say: a file just stored has none yet, and a sort of
-- all its boxes, or a walk along the key through other files' boxes, would make a packet cost the whole table.
create or replace function zorla_ven.importacao_produto_item_pacote(p_arquivo numeric, p_apos numeric, p_linhas bigint)
returns setof zorla_ven.importacao_produto_item
language sql stable
set enable_bitmapscan = off
set enable_seqscan = off
as $$
  select i.*
    from zorla_ven.importacao_produto_item i
   where (i.id_importacao_produto_arquivo, i.id_importacao_produto_item) > (p_arquivo, coalesce(p_apos, -1))
     and i.id_importacao_produto_arquivo <= p_arquivo
   order by i.id_importacao_produto_arquivo, i.id_importacao_produto_item
   limit p_linhas
$$;
create index if not exists importacao_produto_layout on zorla_ven.importacao_produto (id_layout_arquivo_exp_rec);
create index if not exists importacao_produto_arquivo_layout
  on zorla_ven.importacao_produto_arquivo (id_layout_arquivo_exp_rec);
-- Only the boxes of a packing list hold an entry (the ERP's original database keeps no index entry for a row whose
-- one indexed column is null).
create index if not exists consistencia_item_recepcao_romaneio
  on zorla_ven.consistencia_item_recepcao (sequencial_romaneio)
  where sequencial_romaneio is not null;
create index if not exists recepcao_produto_romaneio on zorla_ven.recepcao_produto (numero_romaneio);

-- The box numbers a reading in progress claims (a 64-bit hash of each number), inserted before its lookup of
-- boxes already imported and deleted before its commit: a second reading that inserts one of those keys waits
-- for the first to end, box by box. Empty whenever no reading runs; unlogged, since nothing in it outlives its
-- transaction.
create unlogged table if not exists zorla_ven.importacao_caixa_reserva (
  chave     bigint primary key,
  transacao xid8 not null default pg_current_xact_id()
);

grant select, insert, update, delete on all tables in schema zorla, zorla_ven, zorla_pcp, zorla_mat, zorla_pec
  to zorla_user;
