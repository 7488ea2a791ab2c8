-- Sample data for the demo: the companies of a small meatpacking group.
insert into zorla_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj) values
  (1, 'Frigorífico Demonstração Ltda.', 'Frigo Demo', '11.222.333/0001-81'),
  (2, 'Frigo Demo Filial Norte Ltda.', 'Frigo Demo Norte', '11.222.333/0002-62');
