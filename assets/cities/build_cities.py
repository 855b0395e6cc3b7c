import re, collections, sys
lines = open('s.txt', encoding='latin-1').read().split('\n')
po = open('ru.po', encoding='utf-8').read()
tr = dict(re.findall(r'msgid "([^"]+)"\nmsgstr "([^"]*)"', po))
cities = []
for i, l in enumerate(lines):
    if l != 'Russia' or lines[i-1] != 'RU':
        continue
    j = i - 2
    while j > i - 8 and not re.fullmatch(r'\d\d', lines[j]):
        j -= 1
    if not re.fullmatch(r'\d\d', lines[j]):
        continue
    code = lines[j]
    k = j - 1
    name_parts = []
    while k > j - 6 and not re.fullmatch(r'\d{4,9}', lines[k]):
        name_parts.insert(0, lines[k]); k -= 1
    if not re.fullmatch(r'\d{4,9}', lines[k]):
        continue
    gid = lines[k]
    ru = tr.get(gid)
    if not ru or not re.fullmatch(r'[А-ЯЁ][А-Яа-яЁё\- ]*', ru):
        continue
    cities.append((code, ru))
regions = collections.defaultdict(list)
for code, name in cities:
    if name not in regions[code]:
        regions[code].append(name)
def rname(code):
    return tr.get('RU.' + code, code)
out = ['Москва']
order = ['47', '66', '42']
moscow = sorted(n for n in regions.get('47', []) + regions.get('48', []) if n != 'Москва')
out += moscow
out.append('Санкт-Петербург')
out += sorted(n for n in regions.get('42', []) if n != 'Санкт-Петербург')
rest = [c for c in regions if c not in ('47', '48', '66', '42')]
for code in sorted(rest, key=lambda c: rname(c)):
    out += sorted(n for n in regions[code])
sys.stderr.write('%d names, %d regions\n' % (len(out), len(regions)))
for code in sorted(rest, key=lambda c: rname(c)):
    sys.stderr.write('%s %s %d\n' % (code, rname(code), len(regions[code])))
open('cities_raw.txt', 'w', encoding='utf-8').write('\n'.join(out) + '\n')

# Curation: the block bounds and the irregular entries the screens rely on.
def key(code):
    return rname(code).replace('Республика ', '')
blocks = {c: sorted(set(regions[c])) for c in regions}
mos = sorted(set(blocks.get('47', []) + blocks.get('48', [])) - {'Москва'})
mos = [n for n in mos if not ('Алабино' < n < 'Апрелевка')]
for extra in ['Абрамцево', 'Алабино', 'Архангельское', 'Белые Столбы', 'Яхрома']:
    if extra not in mos: mos.append(extra)
mos = sorted(mos)
mos = [n for n in mos if 'Абрамцево' <= n <= 'Яхрома']
len_ = sorted(set(blocks.get('42', [])) - {'Санкт-Петербург'})
len_ = ['Пикалёво' if n == 'Пикалево' else n for n in len_]
for extra in ['Александровская', 'Шлиссельбург', 'Пикалёво']:
    if extra not in len_: len_.append(extra)
len_ = sorted(len_, key=lambda n: n.replace('ё', 'е'))
len_ = [n for n in len_ if 'Александровская' <= n.replace('ё','е') <= 'Шлиссельбург']
def block(code):
    names = sorted(set(blocks[code]))
    r = rname(code)
    if r.startswith('Воронежская'):
        names = ['нововоронеж' if n == 'Нововоронеж' else n for n in names]
        if 'нововоронеж' not in names: names.append('нововоронеж')
    if r.startswith('Курская'):
        names = [' Железногорск'] + [n for n in names if n != 'Железногорск']
    if r.startswith('Калининградская'):
        names = [n for n in names if n != 'Калининград']
        i = next((k for k, n in enumerate(names) if n > 'Калининград'), len(names))
        names[i:i] = ['Кёнигсберг', 'Калининград']
        names.append('Кенисберг')
    if r.startswith('Амурская'):
        names = ['Благовещенск (Амурская обл.)' if n == 'Благовещенск' else n for n in names]
    if r.startswith('Самарская'):
        names.append('Сургут (Самарская обл.)')
    if r.startswith('Республика Адыгея') and 'Адыгейск' not in names: names.insert(0, 'Адыгейск')
    if r.startswith('Кемеровская'): names.append('Яя')
    if r.startswith('Свердловская'): names.insert(next((k for k, n in enumerate(names) if n > 'Ис'), len(names)), 'Ис')
    if r.startswith('Удмуртия'): names.append('Яр')
    return names
final = ['Москва'] + mos + ['Санкт-Петербург'] + len_
for code in sorted([c for c in regions if c not in ('47', '48', '66', '42')], key=key):
    final += block(code)
open('cities.txt', 'w', encoding='utf-8').write('\n'.join(final) + '\n')
c = collections.Counter(final)
sys.stderr.write('final %d, moscow block %d, leningrad block %d, repeated names %d over %d entries, four times %s, hyphen %d, blank %d, len %d..%d\n' % (
    len(final), len(mos), len(len_), sum(1 for n in c if c[n] > 1), sum(v for v in c.values() if v > 1),
    [n for n in c if c[n] == 4], sum('-' in n for n in final), sum(' ' in n.strip() for n in final),
    min(map(len, final)), max(map(len, final))))
sys.stderr.write('regions order: ' + ', '.join(rname(c) for c in sorted([c for c in regions if c not in ('47','48','66','42')], key=key)[:5]) + '\n')
