-- Diário de movimentos do plano de contabilidade analítica: as linhas do diário com conta de contabilidade analítica (MovAna).
--
-- Parâmetros:
--   :Par_DIARIO_I, :Par_DIARIO_F    inteiro   diários (0 a 9999: todos)
--   :Par_MES_DIA_I, :Par_MES_DIA_F  inteiro   datas, período × 100 + dia
--   :Par_CONTA_I, :Par_CONTA_F      texto     contas: o código, cortado ao comprimento de cada limite,
--                                              fica entre os dois
--   :Par_NINT_I, :Par_NINT_F        inteiro   números internos
--   :Par_ORDEM                      inteiro   4 data, 5 número interno, 6 a 8 conta
-- Colunas:
--   Conta, Descricao (da conta), Mes, Dia, Data ("dd/pp"), Diario, Nint, Documento ("diário/número"),
--   Grupo (o documento, ou a conta quando se ordena pela conta), MovDes, Debito, Credito
-- Moeda: Debito, Credito
SELECT m.MovAna AS Conta, c.AnaDes AS Descricao, m.MovMes AS Mes, m.MovDia AS Dia,
       printf('%02d/%02d', m.MovDia, m.MovMes) AS Data,
       m.MovDiario AS Diario, m.MovNint AS Nint,
       printf('%d/%d', m.MovDiario, m.MovNint) AS Documento,
       CASE WHEN :Par_ORDEM >= 6 THEN m.MovAna ELSE printf('%d/%d', m.MovDiario, m.MovNint) END AS Grupo,
       m.MovDes,
       CASE WHEN m.MovDeb THEN m.MovValor ELSE 0 END AS Debito,
       CASE WHEN m.MovDeb THEN 0 ELSE m.MovValor END AS Credito
FROM PLA_MOV m
LEFT JOIN PLA_ANA c ON c.AnaCon = m.MovAna
WHERE IFNULL(m.MovAna, '') <> ''
  AND m.MovDiario BETWEEN :Par_DIARIO_I AND :Par_DIARIO_F
  AND m.MovMes * 100 + m.MovDia BETWEEN :Par_MES_DIA_I AND :Par_MES_DIA_F
  AND substr(m.MovAna, 1, length(:Par_CONTA_I)) >= :Par_CONTA_I
  AND substr(m.MovAna, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F
  AND m.MovAna >= :Par_CONTA_I AND m.MovAna < :Par_CONTA_F || char(1114111) -- o mesmo intervalo, como o índice o lê
  AND +m.MovNint BETWEEN :Par_NINT_I AND :Par_NINT_F -- "+": a escolha de um diário lê-se pelo índice do diário
ORDER BY CASE :Par_ORDEM WHEN 4 THEN m.MovMes * 100 + m.MovDia WHEN 5 THEN m.MovNint ELSE 0 END,
         CASE WHEN :Par_ORDEM >= 6 THEN m.MovAna ELSE '' END,
         m.MovMes, m.MovDia, m.MovDiario, m.MovNint, m.MovId
