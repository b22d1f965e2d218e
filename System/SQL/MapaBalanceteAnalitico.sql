-- Balancete do plano de contabilidade analítica (PLA_ANA), a partir dos acumulados por período.
--
-- Parâmetros:
--   :Par_CONTA_I, :Par_CONTA_F  texto    contas do intervalo: o código, cortado ao comprimento de
--                                         cada limite, fica entre os dois ("21" a "22": 21, 211..., 22...)
--   :Par_TIPOS                  inteiro  1 classes e razão, 2 também as contas de 3 dígitos,
--                                         3 todas as intermédias, 4 todas as contas
--   :Par_MES                    inteiro  período do mapa, 0 a 14
-- Colunas:
--   Conta, Descricao, Tipo, Nivel (comprimento do código),
--   DebMes, CreMes (do período), DebAcu, CreAcu (dos períodos 0 a :Par_MES),
--   SaldoDevedor, SaldoCredor (do acumulado),
--   SomaClasse  1 na conta que entra nos totais: a que não tem conta-mãe listada,
--   SomaRazao   1 na conta que entra nos totais pelo razão: a de 2 ou mais dígitos sem conta-mãe
--               de 2 ou mais dígitos listada.
-- Ficam de fora as contas sem movimento nem saldo nos períodos escolhidos.
-- Moeda: DebMes, CreMes, DebAcu, CreAcu, SaldoDevedor, SaldoCredor
WITH RECURSIVE
comprimentos(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM comprimentos WHERE k < 14),
valores AS (
    SELECT AnaCon AS Conta, AnaDes AS Descricao, AnaTip AS Tipo,
           CASE :Par_MES WHEN 0 THEN ANADEB0 WHEN 1 THEN ANADEB1 WHEN 2 THEN ANADEB2 WHEN 3 THEN ANADEB3 WHEN 4 THEN ANADEB4 WHEN 5 THEN ANADEB5 WHEN 6 THEN ANADEB6 WHEN 7 THEN ANADEB7 WHEN 8 THEN ANADEB8 WHEN 9 THEN ANADEB9 WHEN 10 THEN ANADEB10 WHEN 11 THEN ANADEB11 WHEN 12 THEN ANADEB12 WHEN 13 THEN ANADEB13 WHEN 14 THEN ANADEB14 ELSE 0 END AS DebMes,
           CASE :Par_MES WHEN 0 THEN ANACRE0 WHEN 1 THEN ANACRE1 WHEN 2 THEN ANACRE2 WHEN 3 THEN ANACRE3 WHEN 4 THEN ANACRE4 WHEN 5 THEN ANACRE5 WHEN 6 THEN ANACRE6 WHEN 7 THEN ANACRE7 WHEN 8 THEN ANACRE8 WHEN 9 THEN ANACRE9 WHEN 10 THEN ANACRE10 WHEN 11 THEN ANACRE11 WHEN 12 THEN ANACRE12 WHEN 13 THEN ANACRE13 WHEN 14 THEN ANACRE14 ELSE 0 END AS CreMes,
           ANADEB0
           + (:Par_MES >= 1) * ANADEB1
           + (:Par_MES >= 2) * ANADEB2
           + (:Par_MES >= 3) * ANADEB3
           + (:Par_MES >= 4) * ANADEB4
           + (:Par_MES >= 5) * ANADEB5
           + (:Par_MES >= 6) * ANADEB6
           + (:Par_MES >= 7) * ANADEB7
           + (:Par_MES >= 8) * ANADEB8
           + (:Par_MES >= 9) * ANADEB9
           + (:Par_MES >= 10) * ANADEB10
           + (:Par_MES >= 11) * ANADEB11
           + (:Par_MES >= 12) * ANADEB12
           + (:Par_MES >= 13) * ANADEB13
           + (:Par_MES >= 14) * ANADEB14 AS DebAcu,
           ANACRE0
           + (:Par_MES >= 1) * ANACRE1
           + (:Par_MES >= 2) * ANACRE2
           + (:Par_MES >= 3) * ANACRE3
           + (:Par_MES >= 4) * ANACRE4
           + (:Par_MES >= 5) * ANACRE5
           + (:Par_MES >= 6) * ANACRE6
           + (:Par_MES >= 7) * ANACRE7
           + (:Par_MES >= 8) * ANACRE8
           + (:Par_MES >= 9) * ANACRE9
           + (:Par_MES >= 10) * ANACRE10
           + (:Par_MES >= 11) * ANACRE11
           + (:Par_MES >= 12) * ANACRE12
           + (:Par_MES >= 13) * ANACRE13
           + (:Par_MES >= 14) * ANACRE14 AS CreAcu
    FROM PLA_ANA
    WHERE substr(AnaCon, 1, length(:Par_CONTA_I)) >= :Par_CONTA_I
      AND substr(AnaCon, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F
      AND (:Par_TIPOS >= 4
           OR length(AnaCon) <= 2
           OR (:Par_TIPOS >= 2 AND length(AnaCon) = 3)
           OR (:Par_TIPOS = 3 AND IFNULL(AnaTip, '') <> 'M'))
),
listadas AS MATERIALIZED (
    SELECT * FROM valores WHERE DebMes <> 0 OR CreMes <> 0 OR DebAcu <> 0 OR CreAcu <> 0
)
SELECT l.Conta, l.Descricao, l.Tipo, length(l.Conta) AS Nivel,
       l.DebMes, l.CreMes, l.DebAcu, l.CreAcu,
       CASE WHEN l.DebAcu > l.CreAcu THEN l.DebAcu - l.CreAcu ELSE 0 END AS SaldoDevedor,
       CASE WHEN l.CreAcu > l.DebAcu THEN l.CreAcu - l.DebAcu ELSE 0 END AS SaldoCredor,
       NOT EXISTS (SELECT 1 FROM comprimentos c JOIN listadas m ON m.Conta = substr(l.Conta, 1, c.k)
                   WHERE c.k < length(l.Conta)) AS SomaClasse,
       length(l.Conta) >= 2
       AND NOT EXISTS (SELECT 1 FROM comprimentos c JOIN listadas m ON m.Conta = substr(l.Conta, 1, c.k)
                       WHERE c.k >= 2 AND c.k < length(l.Conta)) AS SomaRazao
FROM listadas l
ORDER BY l.Conta
