-- The reports tab's figures, summed where the rows are: the money arrived of each month and the
-- month of the firm's first activity, then one month's report (what was earned per source, the paid
-- invoices, the expenses per category, the money-arrived lines and the expenses without a receipt),
-- instead of the page reading every sale, invoice and expense of the firm.
--
-- Days are those of `compta_encaisse`: invoices, expenses and payouts by their day, a sale by its
-- day in Paris. Each sum is exact and brought to the cent (halves upward) once. A caller gets the
-- figures of what the row rules let them read (`droits_chiffres`).

-- The money arrived of every month from the month of `debut` to that of `fin` (received payouts,
-- paid invoices tax included on their payment day, shop sales net), oldest first, and the month of
-- the firm's earliest sale, document or expense (null when it has none).
create function public.compta_rapports_mois(e uuid, debut date, fin date) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
  premier_mois date := date_trunc('month', debut)::date;
  apres date := (date_trunc('month', fin) + interval '1 month')::date;
  premier date;
begin
  select min(j) into premier from (
    select min(f.date_emission) as j from public.factures f where droits.compta and f.entreprise_id = e
    union all select min(d.date) from public.depenses d where droits.compta and d.entreprise_id = e
    union all select min((v.date at time zone 'Europe/Paris')::date) from public.ventes v where droits.ventes and v.entreprise_id = e
  ) t;
  return jsonb_build_object(
    'premier', to_char(premier, 'YYYY-MM'),
    'mois', (
      with arrivees as (
        select r.recu_le as jour, r.montant from public.versements_recus r
        where droits.compta and r.entreprise_id = e and r.recu_le >= premier_mois and r.recu_le < apres
        union all
        select coalesce(f.payee_le, f.date_emission), f.total_ttc from public.factures f
        where droits.compta and f.entreprise_id = e and f.type = 'facture' and f.statut = 'payee'
          and coalesce(f.payee_le, f.date_emission) >= premier_mois and coalesce(f.payee_le, f.date_emission) < apres
        union all
        select (v.date at time zone 'Europe/Paris')::date, coalesce(v.net, 0) from public.ventes v
        where droits.ventes and v.entreprise_id = e and v.source = 'shopify'
          and v.date >= (premier_mois::timestamp at time zone 'Europe/Paris') and v.date < (apres::timestamp at time zone 'Europe/Paris')
      )
      select coalesce(jsonb_agg(jsonb_build_object('mois', to_char(m, 'YYYY-MM'), 'arrive', public.caisse_centime(coalesce((
               select sum(a.montant) from arrivees a where a.jour >= m and a.jour < (m + interval '1 month')::date), 0))) order by m), '[]'::jsonb)
      from generate_series(premier_mois, apres - 1, interval '1 month') as s(m)));
end
$$;

-- One month's report (any day of the month names it): the sales per source in the order of their
-- newest sale (gross, fees = gross − net, net, count), the invoices paid in the month, the expenses
-- per category largest first (tax included, count), the money-arrived lines by day, and the
-- month's expenses without a receipt that no fixed charge made (their count and the first five
-- labels, newest first).
create function public.compta_rapport(e uuid, mois date) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  droits record := public.droits_chiffres(e);
  debut date := date_trunc('month', mois)::date;
  apres date := (date_trunc('month', mois) + interval '1 month')::date;
  de timestamptz := debut::timestamp at time zone 'Europe/Paris';
  a timestamptz := apres::timestamp at time zone 'Europe/Paris';
begin
  return jsonb_build_object(
    'gagne', (
      select coalesce(jsonb_agg(jsonb_build_object('source', g.source, 'brut', public.caisse_centime(g.brut),
               'frais', public.caisse_centime(g.brut - g.net), 'net', public.caisse_centime(g.net), 'nb', g.nb)
             order by g.dernier desc, g.source), '[]'::jsonb)
      from (select v.source, sum(coalesce(v.brut, 0)) as brut, sum(coalesce(v.net, 0)) as net, count(*) as nb, max(v.date) as dernier
            from public.ventes v
            where droits.ventes and v.entreprise_id = e and v.date >= de and v.date < a
            group by v.source) g),
    'payees', (
      select jsonb_build_object('total', public.caisse_centime(coalesce(sum(f.total_ttc), 0)), 'nb', count(*))
      from public.factures f
      where droits.compta and f.entreprise_id = e and f.type = 'facture' and f.statut = 'payee'
        and coalesce(f.payee_le, f.date_emission) >= debut and coalesce(f.payee_le, f.date_emission) < apres),
    'depenses', (
      select coalesce(jsonb_agg(jsonb_build_object('categorie', c.categorie, 'montant', c.montant, 'nb', c.nb)
             order by c.montant desc, c.dernier desc, c.categorie), '[]'::jsonb)
      from (select coalesce(nullif(d.categorie, ''), 'Autre') as categorie, public.caisse_centime(sum(coalesce(d.montant_ttc, 0))) as montant,
                   count(*) as nb, max(d.date) as dernier
            from public.depenses d
            where droits.compta and d.entreprise_id = e and d.date >= debut and d.date < apres
            group by 1) c),
    'encaissements', (
      select coalesce(jsonb_agg(jsonb_build_object('date', l.jour, 'genre', l.genre, 'cle', l.cle, 'libelle', l.libelle, 'montant', l.montant)
             order by l.jour, l.rang, l.cle), '[]'::jsonb)
      from (
        select r.recu_le as jour, 1 as rang, 'versement' as genre, r.cle, null::text as libelle, r.montant
        from public.versements_recus r
        where droits.compta and r.entreprise_id = e and r.recu_le >= debut and r.recu_le < apres
        union all
        select coalesce(f.payee_le, f.date_emission), 2, 'facture', f.id::text, 'Facture ' || coalesce(f.numero, '') || ' · ' || coalesce(f.client_nom, ''), f.total_ttc
        from public.factures f
        where droits.compta and f.entreprise_id = e and f.type = 'facture' and f.statut = 'payee'
          and coalesce(f.payee_le, f.date_emission) >= debut and coalesce(f.payee_le, f.date_emission) < apres
        union all
        select (v.date at time zone 'Europe/Paris')::date, 3, 'vente', v.id, coalesce(v.libelle, ''), coalesce(v.net, 0)
        from public.ventes v
        where droits.ventes and v.entreprise_id = e and v.source = 'shopify' and v.date >= de and v.date < a
      ) l),
    'sans_justificatif', (
      select jsonb_build_object('n', count(*),
               'libelles', coalesce((array_agg(s.libelle order by s.date desc, s.created_at desc, s.id))[1:5], '{}'::text[]))
      from public.depenses s
      where droits.compta and s.entreprise_id = e and s.date >= debut and s.date < apres
        and coalesce(s.justificatif, '') = '' and position('Charge fixe' in coalesce(s.note, '')) = 0));
end
$$;

revoke execute on function public.compta_rapports_mois(uuid, date, date), public.compta_rapport(uuid, date)
  from public, anon, authenticated;
grant execute on function public.compta_rapports_mois(uuid, date, date), public.compta_rapport(uuid, date)
  to authenticated, service_role;
