-- Supplier-file import screens: the import detail's header shows the supplier's trade name when it has no
-- company name.
alter table zorla_mat.fornecedor add column if not exists nome_fantasia varchar(100);
