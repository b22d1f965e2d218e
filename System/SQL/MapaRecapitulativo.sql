-- Mapa recapitulativo de clientes e fornecedores: as linhas que a janela escreveu na tabela de
-- trabalho memory.NewTable1 (para o mapa, uma por conta com os seus movimentos somados; para os
-- extractos, uma por movimento), com o nome, o país e o contribuinte da conta no plano geral.
-- Uma linha cuja conta já não existe no plano não entra.
--
-- Parâmetros: nenhum.
-- Colunas:
--   Tipo, Conta, Nome, País ("PT" quando vazio), Contribuinte, depois as de NewTable1 (Conta,
--   CliFor "C"/"F", Mês, Diário, MovNint, MovDes, Valor com sinal), e ChaveFiscal (país e
--   contribuinte; a conta quando não há contribuinte), que separa as partes do mesmo nome
-- Moeda: Valor
SELECT g.PlaTip AS "Tipo", g.PlaCon AS "Conta", g.PlaDes AS "Nome",
       COALESCE(NULLIF(g.PlaPais, ''), 'PT') AS "País", g.PlaContrib AS "Contribuinte",
       n.Conta, n.CliFor, n."Mês", n."Diário", n.MovNint, n.MovDes, n.Valor,
       CASE WHEN COALESCE(g.PlaContrib, '') = '' THEN n.Conta
            ELSE COALESCE(NULLIF(g.PlaPais, ''), 'PT') || g.PlaContrib END AS "ChaveFiscal"
FROM memory.NewTable1 n
JOIN PLA_GER g ON g.PlaCon = n.Conta
ORDER BY n.CliFor, g.PlaDes, "ChaveFiscal", n.Conta, n."Mês", n.MovNint
