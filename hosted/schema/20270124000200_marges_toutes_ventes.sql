-- Margins over everything sold, and the purchase price a reception brings.
--
-- `achats_marges` counts, per catalogue product, what was sold between two days (both included, Paris
-- days for timed sales): the lines of the issued invoices, net of the document's discount, less the
-- lines of the credit notes (an invoice cancelled by a credit note stays, the pair nets to zero); the
-- lines of the register's tickets, each its share of its rate's amount excluding VAT on the ticket, so
-- that they make the ticket's own figures (cancellation tickets take theirs back); and the items of online sales whose title names a product, each its share of the
-- sale's amount excluding VAT. The cost is still the units sold at the product's purchase price of
-- today (null when it has none).
--
-- `recevoir_bon` now also keeps, as the purchase price of each catalogue product that arrives, the
-- price excluding VAT of its line on the order, so that margins see what the goods cost.

-- A title or a name as sales are matched to articles: trimmed, lower case, without accents.
create function public.achats_cle_article(t text) returns text
language sql immutable
as $$
  select lower(translate(btrim(coalesce(t, '')),
    'ÀÁÂÃÄÅàáâãäåÇçÈÉÊËèéêëÌÍÎÏìíîïÑñÒÓÔÕÖòóôõöÙÚÛÜùúûüÝýÿ',
    'AAAAAAaaaaaaCcEEEEeeeeIIIIiiiiNnOOOOOoooooUUUUuuuuYyy'))
$$;

-- A number stored in a JSON value, 0 when it is none.
create function public.achats_nombre(x text) returns numeric
language sql immutable
as $$ select case when x ~ '^-?[0-9]+(\.[0-9]+)?$' then x::numeric else 0 end $$;

create or replace function public.achats_marges(e uuid, debut date, fin date)
returns table (produit_id uuid, quantite numeric, ca_ht numeric, cout numeric)
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{achats}');
  return query
    with documents as (
      select f.id, case when f.type = 'avoir' then -1 else 1 end as signe, f.remise,
             case when jsonb_typeof(f.lignes) = 'array' then f.lignes else '[]'::jsonb end as lignes
      from public.factures f
      where f.entreprise_id = e and f.type in ('facture', 'avoir') and f.date_emission between debut and fin
        and (f.statut not in ('brouillon', 'annulee')
             or (f.type = 'facture' and f.statut = 'annulee' and exists (
               select 1 from public.factures a
               where a.entreprise_id = e and a.type = 'avoir' and a.liee_a = f.id and a.statut not in ('brouillon', 'annulee'))))
    ), lignes_documents as (
      select d.id, d.signe, d.remise, l ->> 'produit_id' as produit, q.q, q.q * q.prix as montant
      from documents d
      cross join lateral jsonb_array_elements(d.lignes) l
      cross join lateral (select public.achats_nombre(l ->> 'quantite') as q, public.achats_nombre(l ->> 'prix_ht') as prix) q
    ), bruts_documents as (
      select id, sum(montant) as brut from lignes_documents group by id
    ), tickets as (
      select v.id, v.brut, public.achats_nombre(v.details ->> 'sous_total') as sous,
             case when jsonb_typeof(v.details -> 'lignes') = 'array' then v.details -> 'lignes' else '[]'::jsonb end as lignes,
             case when jsonb_typeof(v.details -> 'tva_detail') = 'array' then v.details -> 'tva_detail' else '[]'::jsonb end as detail
      from public.ventes v
      where v.entreprise_id = e and v.source = 'caisse' and (v.date at time zone 'Europe/Paris')::date between debut and fin
    ), lignes_tickets as (
      select t.id, t.brut, t.sous, t.detail, l ->> 'produit_id' as produit, public.achats_nombre(l ->> 'qte') as q,
             public.achats_nombre(l ->> 'total') as total, public.achats_nombre(l ->> 'tva') as taux
      from tickets t cross join lateral jsonb_array_elements(t.lignes) l
    ), bases_tickets as (
      select id, taux, sum(total) as base from lignes_tickets group by id, taux
    ), en_ligne as (
      select v.id, v.brut - v.tva as ht,
             case when jsonb_typeof(v.details -> 'produits') = 'array' then v.details -> 'produits' else '[]'::jsonb end as produits
      from public.ventes v
      where v.entreprise_id = e and v.source <> 'caisse' and (v.date at time zone 'Europe/Paris')::date between debut and fin
    ), articles_en_ligne as (
      select o.id, o.ht, public.achats_cle_article(a ->> 'titre') as cle,
             case when public.achats_nombre(a ->> 'qte') = 0 then 1 else public.achats_nombre(a ->> 'qte') end as q,
             a ? 'prix' and public.achats_nombre(a ->> 'prix') <> 0 as avec_prix, public.achats_nombre(a ->> 'prix') as prix
      from en_ligne o cross join lateral jsonb_array_elements(o.produits) a
    ), poids_en_ligne as (
      select a.*, case when bool_and(a.avec_prix) over (partition by a.id) then a.q * a.prix else a.q end as poids
      from articles_en_ligne a
    ), vendus as (
      select ld.produit, ld.signe * ld.q as q,
             ld.signe * ld.montant * case when b.brut = 0 then 1 else (b.brut - ld.remise) / b.brut end as ht
      from lignes_documents ld join bruts_documents b on b.id = ld.id
      where nullif(ld.produit, '') is not null
      union all
      select lt.produit, lt.q,
             coalesce(
               (select public.achats_nombre(d ->> 'ht') from jsonb_array_elements(lt.detail) d
                where public.achats_nombre(d ->> 'taux') = lt.taux limit 1) * case when bt.base = 0 then 0 else lt.total / bt.base end,
               lt.total * case when lt.sous = 0 then 0 else lt.brut / lt.sous end * 100 / (100 + lt.taux))
      from lignes_tickets lt join bases_tickets bt on bt.id = lt.id and bt.taux = lt.taux
      where nullif(lt.produit, '') is not null
      union all
      select p.id::text, w.q, case when sum(w.poids) over (partition by w.id) = 0 then 0
                                   else w.ht * w.poids / sum(w.poids) over (partition by w.id) end
      from poids_en_ligne w
      join public.produits p on p.entreprise_id = e and public.achats_cle_article(p.nom) = w.cle and w.cle <> ''
    )
    select p.id, sum(v.q), round(sum(v.ht), 2), round(sum(v.q) * p.cout_ht, 2)
    from vendus v
    join public.produits p on p.id::text = v.produit and p.entreprise_id = e
    group by p.id, p.cout_ht;
end
$$;

create or replace function public.recevoir_bon(b uuid, recus jsonb, clore boolean default false,
                                               facture jsonb default null, remarque text default '') returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  bon public.bons_commande;
  v_lignes jsonb;
  ligne jsonb;
  arrivee jsonb;
  i integer;
  q numeric;
  v_recu numeric;
  v_quantite numeric;
  faits jsonb := '[]'::jsonb;
  complet boolean := true;
  ecarts text[] := '{}';
  v_ecart text;
  v_depense uuid;
  v_montant numeric;
  v_tva numeric;
  v_justificatif text;
  n integer;
  nombre text := '^[0-9]+(\.[0-9]+)?$';
begin
  select * into bon from public.bons_commande where id = b for update;
  if not found or not public.a_un_droit(bon.entreprise_id, '{achats}') then
    raise exception 'Bon de commande introuvable.' using errcode = '42501';
  end if;
  if bon.statut not in ('envoye', 'partiel') then
    raise exception 'Ce bon n''attend pas de livraison.' using errcode = '23514';
  end if;
  if recus is null or jsonb_typeof(recus) <> 'array' then
    raise exception 'Les quantités reçues sont illisibles.' using errcode = '22023';
  end if;
  if jsonb_array_length(recus) = 0 and not coalesce(clore, false) then
    raise exception 'Rien n''est arrivé : coche ce qui est arrivé, ou clos la commande.' using errcode = '23514';
  end if;
  v_lignes := bon.lignes;
  n := coalesce(jsonb_array_length(bon.receptions), 0);

  for arrivee in select value from jsonb_array_elements(recus) loop
    if coalesce(arrivee ->> 'i', '') !~ '^[0-9]+$' or (arrivee ->> 'i')::integer >= jsonb_array_length(v_lignes) then
      raise exception 'Article du bon introuvable.' using errcode = '22023';
    end if;
    if coalesce(arrivee ->> 'q', '') !~ nombre or (arrivee ->> 'q')::numeric <= 0 then
      raise exception 'Une quantité reçue doit être positive.' using errcode = '23514';
    end if;
    i := (arrivee ->> 'i')::integer;
    q := (arrivee ->> 'q')::numeric;
    ligne := v_lignes -> i;
    v_lignes := jsonb_set(v_lignes, array[i::text, 'recu'], to_jsonb(coalesce((ligne ->> 'recu')::numeric, 0) + q));
    faits := faits || jsonb_build_array(jsonb_build_object('i', i, 'q', q));
    if nullif(ligne ->> 'produit_id', '') is not null and exists (
      select 1 from public.produits p where p.id::text = ligne ->> 'produit_id' and p.entreprise_id = bon.entreprise_id
    ) then
      insert into public.mouvements_stock (entreprise_id, produit_id, quantite, motif, cle, date, cree_par)
      values (bon.entreprise_id, (ligne ->> 'produit_id')::uuid, q, 'Réception ' || bon.numero,
              'bon:' || bon.id || ':' || n || ':' || i, now(), auth.uid());
      if coalesce(ligne ->> 'prix_ht', '') ~ nombre and (ligne ->> 'prix_ht')::numeric > 0 then
        update public.produits set cout_ht = (ligne ->> 'prix_ht')::numeric
          where id = (ligne ->> 'produit_id')::uuid and entreprise_id = bon.entreprise_id
            and cout_ht is distinct from (ligne ->> 'prix_ht')::numeric;
      end if;
    end if;
  end loop;

  for ligne in select value from jsonb_array_elements(v_lignes) loop
    v_recu := coalesce((ligne ->> 'recu')::numeric, 0);
    v_quantite := (ligne ->> 'quantite')::numeric;
    if v_recu < v_quantite then
      complet := false;
      ecarts := ecarts || format('%s : %s reçu sur %s', ligne ->> 'designation', v_recu, v_quantite);
    elsif v_recu > v_quantite then
      ecarts := ecarts || format('%s : %s en trop', ligne ->> 'designation', v_recu - v_quantite);
    end if;
  end loop;
  v_ecart := case when (complet or clore) and cardinality(ecarts) > 0 then array_to_string(ecarts, ' · ') end;

  if facture is not null and jsonb_typeof(facture) = 'object' then
    if bon.depense_id is not null then
      raise exception 'La facture de ce bon est déjà notée en dépense.' using errcode = '23505';
    end if;
    if not public.a_un_droit(bon.entreprise_id, '{compta}') then
      raise exception 'Noter la facture en dépense demande l''accès à Compta.' using errcode = '42501';
    end if;
    if coalesce(facture ->> 'montant_ttc', '') !~ nombre or (facture ->> 'montant_ttc')::numeric <= 0 then
      raise exception 'Le montant de la facture doit être positif.' using errcode = '23514';
    end if;
    v_montant := (facture ->> 'montant_ttc')::numeric;
    v_tva := case when coalesce(facture ->> 'tva', '') ~ nombre then (facture ->> 'tva')::numeric else 0 end;
    if v_tva > v_montant then
      raise exception 'La TVA ne peut pas dépasser le montant TTC.' using errcode = '23514';
    end if;
    v_justificatif := nullif(facture ->> 'justificatif', '');
    if v_justificatif is not null and (not starts_with(v_justificatif, bon.entreprise_id::text || '/justificatifs/')
                                     or position('..' in v_justificatif) > 0) then
      raise exception 'Justificatif refusé.' using errcode = '42501';
    end if;
    insert into public.depenses (entreprise_id, date, libelle, categorie, montant_ttc, tva, fournisseur, justificatif)
    values (bon.entreprise_id,
            case when coalesce(facture ->> 'date', '') ~ '^\d{4}-\d{2}-\d{2}$' then (facture ->> 'date')::date
                 else (now() at time zone 'Europe/Paris')::date end,
            'Bon de commande ' || bon.numero, 'Produits / stock', v_montant, v_tva, nullif(bon.fournisseur_nom, ''),
            v_justificatif)
    returning id into v_depense;
  end if;

  update public.bons_commande set
    lignes = v_lignes,
    statut = case when complet or clore then 'recu' else 'partiel' end,
    recu_le = case when complet or clore then now() end,
    ecart = v_ecart,
    receptions = coalesce(bons_commande.receptions, '[]'::jsonb) || jsonb_build_array(jsonb_build_object(
      'le', now(), 'par', auth.uid(), 'lignes', faits, 'clore', coalesce(clore, false),
      'note', btrim(coalesce(remarque, '')))),
    depense_id = coalesce(v_depense, bons_commande.depense_id)
  where id = bon.id;

  return jsonb_build_object('statut', case when complet or clore then 'recu' else 'partiel' end,
                            'ecart', v_ecart, 'depense_id', v_depense);
end
$$;

revoke execute on function public.achats_cle_article(text), public.achats_nombre(text)
  from public, anon, authenticated, service_role;
