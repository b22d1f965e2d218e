"""The two taxonomies of Portaria 302/2016 and the assignment of codes to a chart."""
import csv
import os
import re

# Copies of the Portaria's two tables as CSV (see data/taxonomias/LEIAME.md).
SHARED = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'data', 'taxonomias')
FILES = {'S': 'taxonomia-S-snc-base.csv', 'M': 'taxonomia-M-microentidades.csv'}


def clean(text):
    """Undo the artefacts of the PDF's text: "empresa -mãe", "Matérias -primas", footnote stars."""
    text = re.sub(r'(\w) -(\w)', r'\1-\2', text)
    text = re.sub(r'(\w)- (\w)', r'\1-\2', text)
    text = re.sub(r'(atérias|pós) - (primas|emprego)', r'\1-\2', text)
    text = text.replace(' [merged cell]', '').replace(')*', ')').replace('*', '')
    return re.sub(r'\s+', ' ', text).strip()


def load(kind, shared=SHARED):
    """[(code, conta, description, observation)], one row per code, in code order.

    A code that the Portaria gives to several accounts keeps the first as its Conta; the
    others go into the observation, in the Portaria's own "Incluir contas" wording.
    """
    rows = []
    with open(os.path.join(shared, FILES[kind]), encoding='utf-8') as f:
        for r in csv.DictReader(f):
            accounts = r['snc_account'].split('|')
            obs = clean(r['observations'])
            if len(accounts) > 1:
                extra = 'Contas ' + '|'.join(accounts)
                obs = extra if not obs else obs + '; ' + extra
            rows.append((int(r['taxonomy_code']), accounts[0], clean(r['description']), obs or None))
    rows.sort()
    codes = [r[0] for r in rows]
    if codes != list(range(1, len(codes) + 1)):
        raise ValueError('taxonomy %s: codes not contiguous' % kind)
    return rows


def assign(code, rows):
    """The code the chart's taxonomy assignment gives an account: its longest prefix of two or
    more characters found as a Conta, the first row of that Conta; 0 when none is found."""
    first = {}
    for taxo, conta, _d, _o in rows:
        first.setdefault(conta, taxo)
    key = code
    while len(key) > 1:
        if key in first:
            return first[key]
        key = key[:-1]
    return 0
