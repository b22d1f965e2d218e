-- Extractos de conta do plano de centros de custo (PLA_CUS): as contas de movimento do intervalo com linhas nos períodos.
--
-- Parâmetros:
--   :Par_CONTA_I, :Par_CONTA_F  texto     contas: o código, cortado ao comprimento de cada limite, fica
--                                          entre os dois
--   :Par_MES_I, :Par_MES_F      inteiro   períodos do extracto
--   :Par_CONTA_ORIGEM           booleano  ContaOrigem com as contas dos outros planos de cada linha
-- Colunas:
--   Conta, Descricao, SaldoAnterior (dos períodos antes de :Par_MES_I), Mes, Dia, Data ("dd/pp"),
--   Diario, Nint, Documento ("diário/número"), MovDes, Debito, Credito, Saldo (acumulado até à
--   linha), SaldoFinal (da conta), ContaOrigem, Linha (1 numa linha do diário, 0 na conta sem linhas)
-- Moeda: SaldoAnterior, Debito, Credito, Saldo, SaldoFinal
WITH
contas AS (
    SELECT CusCon AS Conta, CusDes AS Descricao FROM PLA_CUS
    WHERE IFNULL(CusTip, '') = 'M'
      AND substr(CusCon, 1, length(:Par_CONTA_I)) >= :Par_CONTA_I
      AND substr(CusCon, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F
),
linhas AS (
    SELECT MovId, MovCus AS Conta, MovMes, MovDia, MovDiario, MovNint, MovDes, MovCon, MovAna, MovCus,
           CASE WHEN MovDeb THEN MovValor ELSE 0 END AS Debito,
           CASE WHEN MovDeb THEN 0 ELSE MovValor END AS Credito
    FROM PLA_MOV
    WHERE MovCus >= :Par_CONTA_I AND MovCus < :Par_CONTA_F || char(1114111)
      AND MovMes BETWEEN :Par_MES_I AND :Par_MES_F
),
anteriores AS (
    SELECT MovCus AS Conta, SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) AS Saldo
    FROM PLA_MOV
    WHERE MovCus >= :Par_CONTA_I AND MovCus < :Par_CONTA_F || char(1114111)
      AND MovMes < :Par_MES_I
    GROUP BY MovCus
)
SELECT c.Conta, c.Descricao, IFNULL(a.Saldo, 0) AS SaldoAnterior,
       l.MovMes AS Mes, l.MovDia AS Dia, printf('%02d/%02d', l.MovDia, l.MovMes) AS Data,
       l.MovDiario AS Diario, l.MovNint AS Nint, printf('%d/%d', l.MovDiario, l.MovNint) AS Documento, l.MovDes,
       IFNULL(l.Debito, 0) AS Debito, IFNULL(l.Credito, 0) AS Credito,
       IFNULL(a.Saldo, 0) + SUM(IFNULL(l.Debito, 0) - IFNULL(l.Credito, 0))
           OVER (PARTITION BY c.Conta ORDER BY l.MovMes, l.MovDia, l.MovNint, l.MovId ROWS UNBOUNDED PRECEDING) AS Saldo,
       IFNULL(a.Saldo, 0) + SUM(IFNULL(l.Debito, 0) - IFNULL(l.Credito, 0)) OVER (PARTITION BY c.Conta) AS SaldoFinal,
       CASE WHEN :Par_CONTA_ORIGEM THEN IFNULL(l.MovCon, '') ELSE '' END AS ContaOrigem,
       l.MovId IS NOT NULL AS Linha
FROM contas c
LEFT JOIN linhas l ON l.Conta = c.Conta
LEFT JOIN anteriores a ON a.Conta = c.Conta
WHERE l.MovId IS NOT NULL
ORDER BY c.Conta, l.MovMes, l.MovDia, l.MovNint, l.MovId
