-- Mapa de exemplo: os totais do diário da contabilidade geral por diário e período; um modelo
-- para novos mapas tirados de um ficheiro SQL.
--
-- Parâmetros: nenhum.
-- Colunas:
--   Diario, Mes, Linhas (quantas linhas), Debito, Credito
-- Moeda: Debito, Credito
SELECT MovDiario AS Diario, MovMes AS Mes, COUNT(*) AS Linhas,
       SUM(CASE WHEN MovDeb THEN MovValor ELSE 0 END) AS Debito,
       SUM(CASE WHEN MovDeb THEN 0 ELSE MovValor END) AS Credito
FROM PLA_MOV
WHERE IFNULL(MovCon, '') <> ''
GROUP BY MovDiario, MovMes
ORDER BY MovDiario, MovMes
