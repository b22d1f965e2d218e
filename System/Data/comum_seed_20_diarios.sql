-- Common template: journals and the settings row of the recapitulative map.

INSERT INTO Tab_Diarios (DiaCod, DiaDes) VALUES
  (1, 'Diário de Vendas'),
  (2, 'Diário de Compras'),
  (3, 'Diário de Caixa'),
  (4, 'Diário de Bancos'),
  (5, 'Diário de Operações Diversas'),
  (81, 'Apuramento de Resultados (A)'),
  (82, 'Regularizações do período (R)'),
  (83, 'Movimentos de ajustamento (J)');

INSERT INTO TabRecOeP (OP_CliDescritivos, OP_CliDiariosTodos, OP_CliDiarios,
                       OP_ForDescritivos, OP_ForDiariosTodos, OP_ForDiarios)
VALUES ('', 1, '', '', 1, '');
