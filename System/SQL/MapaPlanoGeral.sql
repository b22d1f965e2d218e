-- Plano de contas da contabilidade geral: as contas do plano, com as colunas do plano.
--
-- Parâmetros:
--   :Par_CONTA_I, :Par_CONTA_F   texto     contas: o código, como texto, fica entre os dois
--   :Par_TIPOS                   inteiro   1 classes e razão, 2 mais as intermédias de 3 caracteres,
--                                          3 mais todas as intermédias, 4 todas as contas
--   :Par_ORDEM                   inteiro   2 pelo código, 3 pela descrição (sem distinguir maiúsculas),
--                                          o código a desempatar
-- Colunas:
--   PlaTip, PlaCon, PlaDes, PlaAna, PlaCus, PlaPais, PlaContrib, PlaNumGes, PlaTaxoType, PlaTaxoCode,
--   PlaMorada, PlaCodPostal, PlaLocal
SELECT PlaTip, PlaCon, PlaDes, PlaAna, PlaCus, PlaPais, PlaContrib, PlaNumGes, PlaTaxoType, PlaTaxoCode,
       PlaMorada, PlaCodPostal, PlaLocal
FROM PLA_GER
WHERE PlaCon >= :Par_CONTA_I AND PlaCon <= :Par_CONTA_F
  AND (:Par_TIPOS >= 4
       OR PlaTip IN ('C', 'R')
       OR (PlaTip = 'I' AND (:Par_TIPOS = 3 OR (:Par_TIPOS = 2 AND length(PlaCon) = 3))))
ORDER BY CASE WHEN :Par_ORDEM = 3 THEN PlaDes END COLLATE UNOCASE, PlaCon
