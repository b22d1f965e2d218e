#!/usr/bin/env python3
"""Writes the seed SQL of the template databases into System/Data.

Run from anywhere: python3 tools/seed/gen_seeds.py. Everything comes from tools/seed/data (the
taxonomies too, copied there from the Portaria's tables). The generated files, and the two VAT
map templates that follow their definitions, are committed: the build runs the SQL only.
"""
import csv
import os

import mapas
import sample999
import taxonomias
from seedlib import DATA, OUT, chart_kinds, insert, q, read_chart, write_sql
from tabelas import DIARIOS, LANCA, LANCA_COLUMNS, PLA_ANA, PLA_CUS


def chart_sql(table, rows, taxo_rows=None):
    kinds = chart_kinds(rows)
    lines = []
    for code, name, _forced, _own in sorted(rows):
        if taxo_rows is None:
            lines.append(insert(table, ['PlaTip', 'PlaCon', 'PlaDes'], [kinds[code], code, name]))
        else:
            lines.append(insert(table, ['PlaTip', 'PlaCon', 'PlaDes', 'PlaTaxoType', 'PlaTaxoCode'],
                                [kinds[code], code, name, 'M', taxonomias.assign(code, taxo_rows)]))
    return lines


def small_chart_sql(table, prefix, rows):
    lines = []
    for kind, code, name in rows:
        lines.append(insert(table, [prefix + 'Tip', prefix + 'Con', prefix + 'Des'], [kind, code, name]))
    return lines


def main():
    tax = {k: taxonomias.load(k) for k in ('S', 'M')}

    snc = read_chart('snc_codigo_contas.txt')
    write_sql('firma_seed_10_pla_ger.sql', [
        'Código de contas do SNC (Portaria 218/2015), classes 1 a 8, com as subcontas usuais',
        'por mercado e taxa de IVA. Taxonomia: a do referencial M, atribuída pelo prefixo.'],
        ['BEGIN;'] + chart_sql('PLA_GER', snc, tax['M']) + ['COMMIT;'])
    write_sql('firma_seed_11_pla_ger_ao.sql', [
        'Plano Geral de Contabilidade de Angola (Decreto 82/01): classes, razão e subcontas principais.'],
        ['BEGIN;'] + chart_sql('PLA_GER_AO', read_chart('pgc_angola.txt')) + ['COMMIT;'])
    write_sql('firma_seed_12_pla_ger_mz.sql', [
        'Plano Geral de Contabilidade de Moçambique (PGC-NIRF, Decreto 70/2009): classes, razão',
        'e subcontas principais.'],
        ['BEGIN;'] + chart_sql('PLA_GER_MZ', read_chart('pgc_mocambique.txt')) + ['COMMIT;'])

    lines = ['BEGIN;']
    for kind in ('S', 'M'):
        for code, conta, des, obs in tax[kind]:
            lines.append(insert('Taxonomias_' + kind, ['Taxonomia', 'Conta', 'Descrição', 'Observação'],
                                [code, conta, des, obs]))
    write_sql('firma_seed_20_taxonomias.sql', [
        'Taxonomias S (647 códigos) e M (334 códigos) da Portaria 302/2016, anexos II e III.'],
        lines + ['COMMIT;'])

    write_sql('firma_seed_30_pla_ana_cus.sql', [
        'Início do plano analítico (classe 9, por funções) e dos centros de custo (começam por 0).'],
        small_chart_sql('PLA_ANA', 'Ana', PLA_ANA) + small_chart_sql('PLA_CUS', 'Cus', PLA_CUS))

    lines = ['BEGIN;']
    with open(os.path.join(DATA, 'paises.csv'), encoding='utf-8') as f:
        for r in csv.DictReader(f):
            lines.append(insert('Tab_Paises', ['PaisSigla', 'PaisSigla3', 'PaisCodigo', 'PaisNome',
                                               'PaisIsCEE', 'PaisNaoUsado'],
                                [r['alpha2'], r['alpha3'], r['numeric'], r['nome'], int(r['ue']), 0]))
    write_sql('comum_seed_10_paises.sql', [
        'Países da ISO 3166-1 (códigos alfa-2, alfa-3 e numérico, nome em português) e os 27',
        'Estados-membros da União Europeia.'], lines + ['COMMIT;'])

    write_sql('comum_seed_30_lanca.sql', [
        'Tipos de movimento usuais, com as contrapartidas e as taxas de IVA em vigor no',
        'Continente e nas Regiões Autónomas da Madeira e dos Açores.'],
        [insert('Tab_Lanca', LANCA_COLUMNS, row) for row in LANCA])

    write_diarios()
    sample999.write(snc, tax['M'])

    mapas.escrever(chart_kinds(snc))


def recapitulativos_sql():
    """The recapitulative settings row: any journal on both sides, and per side the descriptions
    of the entry types that invoice it (sales and their returns for customers, purchases and
    expenses for suppliers), upper case, each once, one per line (CR LF)."""
    def lista(codigos):
        vistos = []
        for row in LANCA:
            texto = row[1].upper()
            if row[0] in codigos and texto not in vistos:
                vistos.append(texto)
        return " || char(13, 10) || ".join(q(t) for t in vistos)
    clientes = lista(range(20, 34))
    fornecedores = lista(range(40, 67))
    return ('INSERT INTO TabRecOeP (OP_CliDescritivos, OP_CliDiariosTodos, OP_CliDiarios, '
            'OP_ForDescritivos, OP_ForDiariosTodos, OP_ForDiarios) VALUES (%s, 1, \'\', %s, 1, \'\');'
            % (clientes, fornecedores))


def write_diarios():
    """The journals and the recapitulative settings row of the common database."""
    lines = [insert('Tab_Diarios', ['DiaCod', 'DiaDes'], [c, d]) for c, d in DIARIOS]
    write_sql('comum_seed_20_diarios.sql', [
        'Diários usuais; 81 a 83 são os do apuramento, das regularizações e dos ajustamentos.',
        'A linha de configuração dos mapas recapitulativos (anexos O e P).'],
        lines + [recapitulativos_sql()])


if __name__ == '__main__':
    main()
