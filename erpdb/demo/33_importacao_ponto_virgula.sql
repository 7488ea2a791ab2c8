-- Sample data for the semicolon user layout 5 ("ARAGUAIA - PONTO E VÍRGULA", erpdb/demo/65_layouts_arquivo.sql):
-- the products of CARNES ARAGUAIA (supplier 206) mapped to its codes. The file beside this one,
-- 33_ARAGUAIA_NF3071.TXT, holds 20 boxes of its note 3071 in that layout (box; product; production and expiry
-- dates; net, gross and box weights; pieces; SIF), to be added to its import 2.

insert into zorla_mat.material (codigo_material, descricao) values
  (3301, 'COXAO MOLE BOVINO RESFRIADO'), (3302, 'PATINHO BOVINO RESFRIADO'), (3303, 'MUSCULO BOVINO RESFRIADO');
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento, codigo_material) values
  (3301, 3301, 'COXAO MOLE BOVINO RESFRIADO', 'COXAO MOLE BOVINO RESFRIADO', 3301),
  (3302, 3302, 'PATINHO BOVINO RESFRIADO', 'PATINHO BOVINO RESFRIADO', 3302),
  (3303, 3303, 'MUSCULO BOVINO RESFRIADO', 'MUSCULO BOVINO RESFRIADO', 3303);
insert into zorla_mat.material_fornecedor (codigo_material, codigo_fornecedor, codigo_material_fornecedor) values
  (3301, 206, 'AR-COXAO'), (3302, 206, 'AR-PATINHO'), (3303, 206, 'AR-MUSCULO');
