"""Sample company 999, year 2019: a small stationery trader's year of books.

Amounts are kept in cents here and stored in 1/10000. Every document is checked to balance.
The period totals are not computed here: firma999_seed_90_acumulados.sql derives them from
PLA_MOV with the posting rules, so that they always agree with the journal.
"""
import calendar
from collections import defaultdict

import taxonomias
from seedlib import chart_kinds, insert, write_sql

ANO = 2019


def nif(base8):
    """A Portuguese tax number with its check digit."""
    s = sum(int(d) * (9 - i) for i, d in enumerate(base8))
    check = 11 - s % 11
    return base8 + str(0 if check >= 10 else check)


CONTAS = [
    # code, description, country, tax number, locality
    ('121', 'Banco Exemplo - conta à ordem', None, None, None),
    ('122', 'Caixa de Crédito Exemplo - conta à ordem', None, None, None),
    ('211111', 'Papelaria Central, Lda.', 'PT', nif('50900001'), 'Braga'),
    ('211112', 'Escola Profissional do Vale', 'PT', nif('50900002'), 'Guimarães'),
    ('211113', 'Gabinete de Contabilidade Lima', 'PT', nif('50900003'), 'Viana do Castelo'),
    ('211121', 'Bürobedarf Schmidt GmbH', 'DE', '123456789', 'Köln'),
    ('221111', 'Distribuidora de Papel do Norte, S.A.', 'PT', nif('50900011'), 'Porto'),
    ('221112', 'Canetas & Companhia, Lda.', 'PT', nif('50900012'), 'Aveiro'),
    ('221113', 'Energia Elétrica Exemplo, S.A.', 'PT', nif('50900013'), 'Lisboa'),
    ('221114', 'Telecomunicações Exemplo, S.A.', 'PT', nif('50900014'), 'Lisboa'),
    ('221121', 'Papeles del Sur, S.L.', 'ES', 'B12345678', 'Sevilla'),
]

# Postings to these accounts reflect into the analytic chart and the cost centres.
REFLEXOES = {
    '71111': ('911', '012'), '71113': ('911', '012'), '71124': ('911', '012'),
    '71713': ('911', '012'), '611': ('921', None),
    '632': ('923', '013'), '635': ('923', '013'), '6241': ('923', '013'), '6262': ('923', '013'),
    '6261': ('923', '013'),
}


class Livro:
    def __init__(self, chart_codes):
        self.codes = chart_codes
        self.docs = []
        self.nint = 0
        self.saldo = defaultdict(int)   # account -> debits - credits, in cents, periods 0..14

    def doc(self, mes, dia, diario, linhas, desc, descod=0, conta_terceiro=None, nint=None):
        """linhas: [(account, debit?, cents)]; desc is the document's text."""
        for texto in desc if isinstance(desc, list) else [desc]:
            if len(texto) > 30:
                raise ValueError('%s: longer than the 30 characters of MovDes' % texto)
        deb = sum(v for _c, d, v in linhas if d)
        cre = sum(v for _c, d, v in linhas if not d)
        if deb != cre or deb <= 0:
            raise ValueError('document of %d/%d does not balance: %d %d' % (mes, dia, deb, cre))
        for c, d, v in linhas:
            if c not in self.codes:
                raise ValueError('account %s missing' % c)
            if v < 0:
                raise ValueError('negative amount on %s' % c)
            self.saldo[c] += v if d else -v
        if nint is None:
            self.nint += 1
            nint = self.nint
        terceiro = None
        if conta_terceiro:
            terceiro = next(x for x in CONTAS if x[0] == conta_terceiro)
        self.docs.append((mes, dia, diario, nint, linhas, desc, descod, terceiro))

    def saldo_de(self, prefixos):
        return {c: s for c, s in self.saldo.items() if s and c.startswith(prefixos)}


SALARIOS = 175000          # monthly gross pay of the two employees, in cents
FERIAS = 2 * SALARIOS      # holiday pay and holiday allowance


def encargos_de(bruto):
    """The employer's social security charge, 23.75 %."""
    return (bruto * 2375 + 5000) // 10000


def iva(base, taxa):
    return (base * taxa + 50) // 100


def data(mes, dia):
    m = min(max(mes, 1), 12)
    return '%04d-%02d-%02d' % (ANO, m, min(dia, calendar.monthrange(ANO, m)[1]))


def montar(livro):
    # Opening balances (period 0).
    abertura = [('111', True, 85000), ('121', True, 1845000), ('211111', True, 369000),
                ('211112', True, 123000), ('321', True, 1250000), ('434', True, 2400000),
                ('435', True, 650000), ('438', False, 910000), ('221111', False, 430500),
                ('2436', False, 152000), ('242', False, 31000), ('245', False, 69000),
                ('2511', False, 1000000), ('511', False, 2000000), ('551', False, 100000),
                ('2722', False, FERIAS + encargos_de(FERIAS))]
    diff = sum(v if d else -v for _c, d, v in abertura)
    abertura.append(('561', False, diff))
    livro.doc(0, 1, 1, abertura, 'Abertura do exercício', 1)

    a_receber = {'211111': 369000, '211112': 123000}
    a_pagar = {'221111': 430500}
    ss_irs = (69000, 31000)
    emprestimo = 1000000
    iva_a_pagar = [(2, 152000)]   # (month of payment, amount)

    for m in range(1, 13):
        # Receipts and payments of the previous month's invoices.
        for conta, v in sorted(a_receber.items()):
            livro.doc(m, 8, 50, [('121', True, v), (conta, False, v)], 'Recebimento', 2, conta)
        for conta, v in sorted(a_pagar.items()):
            livro.doc(m, 10, 50, [(conta, True, v), ('121', False, v)], 'Pagamento', 3, conta)
        a_receber, a_pagar = {}, {}
        livro.doc(m, 15, 50, [('245', True, ss_irs[0]), ('121', False, ss_irs[0])], 'Segurança Social', 8)
        livro.doc(m, 15, 50, [('242', True, ss_irs[1]), ('121', False, ss_irs[1])], 'Retenções na fonte de IRS', 9)
        for mes_pag, v in [x for x in iva_a_pagar if x[0] == m]:
            livro.doc(m, 15, 50, [('2436', True, v), ('121', False, v)], 'Pagamento do IVA', 11)
        livro.doc(m, 5, 50, [('6261', True, 80000), ('121', False, 80000)], 'Renda', 57)

        # Sales on credit.
        vendas = [('211111', 500000 + (m * 37913) % 150000, 23, '71113', '243313', 20),
                  ('211112', 100000 + (m * 12347) % 50000, 6, '71111', '243311', 22),
                  ('211113', 80000 + (m * 7919) % 40000, 23, '71113', '243313', 20)]
        if m % 3 == 0:
            vendas.append(('211121', 600000 + m * 10000, 0, '71124', None, 24))
        for i, (cli, base, taxa, cv, ci, cod) in enumerate(vendas):
            v = iva(base, taxa)
            linhas = [(cli, True, base + v), (cv, False, base)] + ([(ci, False, v)] if v else [])
            livro.doc(m, 3 + 4 * i, 10, linhas, 'Venda de mercadorias', cod, cli)
            a_receber[cli] = a_receber.get(cli, 0) + base + v
        # Purchases.
        compras = [('221111', 550000 + (m * 29311) % 150000, 23, '31113', '243213', 40),
                   ('221112', 130000 + (m * 9173) % 50000, 23, '31113', '243213', 40)]
        for i, (forn, base, taxa, cc, ci, cod) in enumerate(compras):
            v = iva(base, taxa)
            livro.doc(m, 6 + 6 * i, 20, [(cc, True, base), (ci, True, v), (forn, False, base + v)],
                      'Compra de mercadorias', cod, forn)
            a_pagar[forn] = a_pagar.get(forn, 0) + base + v
        if m in (2, 8):
            # Intra-Community acquisition: the buyer assesses and deducts the VAT.
            base = 180000
            v = iva(base, 23)
            livro.doc(m, 18, 20, [('3112', True, base), ('243213', True, v), ('221121', False, base),
                                  ('243341', False, v)], 'Compra de mercadorias (UE)', 44, '221121')
            a_pagar['221121'] = base
        for forn, conta, base, cod, desc in (('221113', '6241', 9000 + (m * 1311) % 6000, 50, 'Eletricidade'),
                                             ('221114', '6262', 4500 + (m * 433) % 1500, 52, 'Comunicações')):
            v = iva(base, 23)
            livro.doc(m, 25, 20, [(conta, True, base), ('243233', True, v), (forn, False, base + v)],
                      desc, cod, forn)
            a_pagar[forn] = a_pagar.get(forn, 0) + base + v
        # Cash sales and diesel paid in cash (half of its VAT is deductible); the rest of the
        # cash, in hundreds, goes to the bank.
        base = 250000 + (m * 5231) % 100000
        v = iva(base, 23)
        livro.doc(m, 20, 40, [('111', True, base + v), ('71113', False, base), ('243313', False, v)],
                  'Venda a dinheiro', 20)
        gasoleo = 12000 + (m * 2713) % 8000
        base = (gasoleo * 100 + 61) // 123
        v = (gasoleo - base + 1) // 2
        livro.doc(m, 22, 40, [('6242', True, gasoleo - v), ('243233', True, v), ('111', False, gasoleo)],
                  'Gasóleo', 53)
        deposito = (livro.saldo['111'] - 50000) // 10000 * 10000
        if deposito > 0:
            livro.doc(m, 23, 50, [('121', True, deposito), ('111', False, deposito)], 'Depósito', 4)

        # Payroll: two employees, holiday and Christmas allowances in June and November.
        bruto = SALARIOS * (2 if m in (6, 11) else 1)
        ss_trab, irs = bruto * 11 // 100, 9000 * (2 if m in (6, 11) else 1)
        liquido = bruto - ss_trab - irs
        encargos = encargos_de(bruto)
        livro.doc(m, 28, 60, [('632', True, bruto), ('245', False, ss_trab), ('242', False, irs),
                              ('2312', False, liquido)], 'Processamento de salários', 6)
        livro.doc(m, 28, 60, [('635', True, encargos), ('245', False, encargos)], 'Encargos sobre remunerações', 6)
        livro.doc(m, 30, 50, [('2312', True, liquido), ('121', False, liquido)], 'Pagamento de salários', 7)
        ss_irs = (ss_trab + encargos, irs)

        livro.doc(m, 31, 50, [('6988', True, 520), ('121', False, 520)], 'Comissões bancárias', 67)
        if m % 3 == 0:
            juro = (emprestimo * 4 // 100 + 2) // 4
            livro.doc(m, 30, 50, [('2511', True, 125000), ('6911', True, juro), ('121', False, 125000 + juro)],
                      'Prestação do empréstimo', 68)
            emprestimo -= 125000

        # One return of a customer and one credit note of a supplier.
        if m == 4:
            livro.doc(m, 16, 10, [('71713', True, 20000), ('24341', True, 4600), ('211111', False, 24600)],
                      'Devolução de vendas', 27, '211111')
            a_receber['211111'] -= 24600
        if m == 7:
            livro.doc(m, 17, 20, [('221111', True, 12300), ('31713', False, 10000), ('24342', False, 2300)],
                      'Devolução de compras', 47, '221111')
            a_pagar['221111'] -= 12300
        if m == 5:
            livro.doc(m, 14, 20, [('435', True, 150000), ('243223', True, 34500), ('2711', False, 184500)],
                      'Computadores', 66)
        if m == 6:
            livro.doc(m, 14, 50, [('2711', True, 184500), ('121', False, 184500)], 'Pagamento', 3)

        # Quarterly VAT: settle the quarter into 2435, then into 2436 or 2437.
        if m % 3 == 0:
            contas = livro.saldo_de(('2432', '2433', '2434'))
            linhas = [(c, s < 0, abs(s)) for c, s in sorted(contas.items())]
            apuramento = sum(contas.values())
            linhas.append(('2435', apuramento > 0, abs(apuramento)))
            livro.doc(m, 31, 30, linhas, 'Apuramento do IVA', 10)
            destino = '2436' if apuramento < 0 else '2437'
            livro.doc(m, 31, 30, [('2435', apuramento < 0, abs(apuramento)),
                                  (destino, apuramento > 0, abs(apuramento))], 'Apuramento do IVA', 10)
            if destino == '2436' and m < 12:
                iva_a_pagar.append((m + 2, -apuramento))

    # Period 13: year-end regularisations.
    depreciacao = 600000 + 216667 + 33333
    livro.doc(13, 31, 82, [('642', True, depreciacao), ('438', False, depreciacao)], 'Depreciações do período', 12)
    compras = livro.saldo_de(('31',))
    linhas = [(c, s < 0, abs(s)) for c, s in sorted(compras.items())]
    linhas.append(('321', True, sum(compras.values())))
    livro.doc(13, 31, 82, linhas, 'Transferência das compras')
    final = 1387000
    cmvmc = livro.saldo['321'] - final
    livro.doc(13, 31, 82, [('611', True, cmvmc), ('321', False, cmvmc)], 'Custo das mercadorias vendidas')
    # Holiday pay and holiday allowance earned this year and paid the next: last year's accrual is
    # reversed and this year's is made.
    acrescimo = [('632', FERIAS), ('635', encargos_de(FERIAS))]
    total = sum(v for _c, v in acrescimo)
    livro.doc(13, 31, 82, [('2722', True, total)] + [(c, False, v) for c, v in acrescimo],
              'Anulação acréscimo férias %d' % (ANO - 1))
    livro.doc(13, 31, 82, [(c, True, v) for c, v in acrescimo] + [('2722', False, total)],
              'Férias e subsídio de férias')
    resultado = -sum(s for c, s in livro.saldo.items() if c[0] in '67')
    if resultado > 0:
        coleta = (min(resultado, 1500000) * 17 + max(resultado - 1500000, 0) * 21 + resultado * 15 // 10) // 100
        livro.doc(13, 31, 82, [('8121', True, coleta), ('241', False, coleta)], 'Estimativa de IRC')

    # Period 14: the year-end transfers, as the two transfer windows write them.
    fecho(livro, 990001, '811', lambda c: c[:2] in ('61', '62', '63', '64', '65', '66', '67', '68', '69',
                                                    '71', '72', '73', '74', '75', '76', '77', '78', '79'))
    fecho(livro, 990002, '818', lambda c: '811' <= c[:3] <= '817')


def fecho(livro, nint, destino, escolhe):
    linhas, descricoes = [], []
    for c in sorted(livro.codes):
        s = livro.saldo.get(c, 0)
        if livro.codes[c] != 'M' or not escolhe(c) or s == 0:
            continue
        credor = s < 0
        linhas += [(c, credor, abs(s)), (destino, not credor, abs(s))]
        descricoes += ['Transferência para a ' + destino, 'Transferência da ' + c]
    livro.doc(14, 31, 81, linhas, descricoes, 0, None, nint)


MOV_COLUMNS = ['MovCon', 'MovAna', 'MovCus', 'MovMes', 'MovDia', 'MovDiario', 'MovNint', 'MovDes',
               'MovDesCod', 'MovDeb', 'MovValor', 'MovTipo', 'MovErro', 'MovDataLan', 'MovSysDate',
               'MovConvertedV7', 'MovBanConciliado', 'MovBanDataCon', 'MovBanDataVal', 'MovPais',
               'MovContrib', 'MovFullNIF', 'MovDataDoc']


def mov_rows(livro):
    rows = []
    for mes, dia, diario, nint, linhas, desc, descod, terceiro in livro.docs:
        dt = data(mes, dia)
        for i, (conta, deb, cents) in enumerate(linhas):
            ana, cus = REFLEXOES.get(conta, (None, None)) if mes < 14 else (None, None)
            texto = desc[i] if isinstance(desc, list) else desc
            banco = conta in ('121', '122') and 1 <= mes <= 11
            pais, contrib = (terceiro[2], terceiro[3]) if terceiro else ('PT', None)
            rows.append([conta, ana, cus, mes, min(dia, calendar.monthrange(ANO, max(1, min(mes, 12)))[1]),
                         diario, nint, texto, descod, deb, cents * 100, '1' if deb else '2', False, dt,
                         dt + 'T18:00:00', False, banco, data(mes, 31) if banco else None,
                         dt if banco else None, pais, contrib,
                         (pais + contrib) if contrib else None, dt])
    return rows


def write(snc_rows, taxo_m):
    extra = [(c, d, None, False) for c, d, _p, _n, _l in CONTAS]
    kinds = chart_kinds(list(snc_rows) + extra)
    livro = Livro(kinds)
    montar(livro)

    lines = ['UPDATE PLA_Control SET PlaCtrFirNum = 999, PlaCtrFirAno = %d, PlaCtrContrib = 999999990;' % ANO]
    for c, d, pais, contrib, local in CONTAS:
        lines.append(insert('PLA_GER', ['PlaTip', 'PlaCon', 'PlaDes', 'PlaPais', 'PlaContrib', 'PlaFullNIF',
                                        'PlaLocal', 'PlaTaxoType', 'PlaTaxoCode'],
                            [kinds[c], c, d, pais, contrib, (pais + contrib) if contrib else None, local,
                             'M', taxonomias.assign(c, taxo_m)]))
    for conta, (ana, cus) in sorted(REFLEXOES.items()):
        lines.append('UPDATE PLA_GER SET PlaAna = %s, PlaCus = %s WHERE PlaCon = %s;' % tuple(
            "'%s'" % x if x else 'NULL' for x in (ana, cus, conta)))
    write_sql('firma999_seed_10_contas.sql', [
        'Empresa de exemplo 999, ano de 2019: bancos, clientes, fornecedores e reflexões.'], lines)

    rows = mov_rows(livro)
    write_sql('firma999_seed_20_movimentos.sql', [
        'Empresa de exemplo 999: o diário de 2019 (abertura, vendas, compras, bancos, caixa,',
        'salários, IVA, regularizações e apuramento de resultados).'],
        ['BEGIN;'] + [insert('PLA_MOV', MOV_COLUMNS, r) for r in rows] + ['COMMIT;'])
    write_sql('firma999_seed_90_acumulados.sql', [
        'Empresa de exemplo 999: os acumulados dos três planos, calculados a partir do diário.'],
        totais_sql())
    return livro


def totais_sql():
    """Period totals from the journal by the posting rules: a line's amount goes to its own
    movement account and to every existing ancestor that is not a movement account; with the
    default cap of 10 characters, the ancestors of a longer code are its prefixes of 10 or fewer."""
    lines = []
    charts = (('PLA_GER', 'Pla', 'PLA', 'MovCon'), ('PLA_ANA', 'Ana', 'ANA', 'MovAna'),
              ('PLA_CUS', 'Cus', 'CUS', 'MovCus'))
    for table, pre, slot, col in charts:
        t = 'temp.soma_' + pre.lower()
        lines.append(
            'CREATE TEMP TABLE soma_%s AS SELECT a.%sCon AS con, m.MovMes AS mes, m.MovDeb AS deb, '
            'SUM(m.MovValor) AS valor FROM PLA_MOV m '
            'JOIN %s own ON own.%sCon = m.%s AND own.%sTip = \'M\' '
            'JOIN %s a ON a.%sCon = m.%s OR (a.%sTip <> \'M\' AND length(a.%sCon) <= 10 '
            'AND length(a.%sCon) < length(m.%s) AND substr(m.%s, 1, length(a.%sCon)) = a.%sCon) '
            'GROUP BY a.%sCon, m.MovMes, m.MovDeb;'
            % (pre.lower(), pre, table, pre, col, pre, table, pre, col, pre, pre, pre, col, col, pre, pre, pre))
        sets = []
        for n in range(16):
            for side, deb in (('DEB', 1), ('CRE', 0)):
                sets.append('%s%s%d = COALESCE((SELECT valor FROM %s WHERE con = %s.%sCon AND mes = %d AND deb = %d), 0)'
                            % (slot, side, n, t, table, pre, n, deb))
        lines.append('UPDATE %s SET\n  %s;' % (table, ',\n  '.join(sets)))
        lines.append('DROP TABLE %s;' % t)
    return lines
