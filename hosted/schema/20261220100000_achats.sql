-- Purchasing: the terms agreed with each supplier, purchase orders with their numbering, the
-- reception of an order (stock entries and the supplier's invoice as an expense, in one call), and
-- the margins made per product over a period.
--
-- Orders are the purchasing module's. A member writes an order while it is a draft (its lines,
-- supplier, dates and shipping), sends it, or cancels it once sent; what arrives is only ever
-- recorded by `recevoir_bon`, which alone sets the received quantities, the receptions, the
-- reception instant, the differences and the expense. Numbers are the server's: "BC-<year>-<NNN>",
-- unique per firm, the year being the order's.

alter table public.depenses add constraint depenses_id_entreprise unique (id, entreprise_id);

create table public.fournisseurs_conditions (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  contact_id uuid not null unique,
  email_commande text not null default '',
  delai_jours integer check (delai_jours >= 0),
  franco numeric check (franco >= 0),
  frais_port numeric check (frais_port >= 0),
  minimum numeric check (minimum >= 0),
  paiement text not null default '',
  note text not null default '',
  updated_at timestamptz not null default now(),
  foreign key (contact_id, entreprise_id) references public.contacts (id, entreprise_id) on delete cascade
);
create index fournisseurs_conditions_entreprise_id on public.fournisseurs_conditions (entreprise_id);

create table public.bons_commande (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  numero text not null default '',
  statut text not null default 'brouillon' check (statut in ('brouillon', 'envoye', 'partiel', 'recu', 'annule')),
  fournisseur_id uuid,
  fournisseur_nom text not null default '',
  fournisseur_email text not null default '',
  date date not null default current_date,
  attendu_le date,
  lignes jsonb not null default '[]'::jsonb check (jsonb_typeof(lignes) = 'array'),
  frais_port numeric not null default 0 check (frais_port >= 0),
  note text not null default '',
  total_ht numeric not null default 0,
  total_tva numeric not null default 0,
  total_ttc numeric not null default 0,
  envoye_le timestamptz,
  recu_le timestamptz,
  ecart text,
  receptions jsonb,
  depense_id uuid,
  created_at timestamptz not null default now(),
  unique (entreprise_id, numero),
  unique (id, entreprise_id),
  foreign key (fournisseur_id, entreprise_id) references public.contacts (id, entreprise_id)
    on delete set null (fournisseur_id),
  foreign key (depense_id, entreprise_id) references public.depenses (id, entreprise_id)
    on delete set null (depense_id)
);
create index bons_commande_entreprise_date on public.bons_commande (entreprise_id, date desc);

create trigger fournisseurs_conditions_origine before insert or update on public.fournisseurs_conditions
  for each row execute function public.garder_origine();
create trigger bons_commande_origine before insert or update on public.bons_commande
  for each row execute function public.garder_origine();

-- The first free number of a year after the highest one the firm has given.
create function public.numero_bon_libre(e uuid, annee integer) returns text
language sql stable security definer
set search_path = public
as $$
  with p as (select 'BC-' || lpad(annee::text, 4, '0') || '-' as prefixe),
  suite as (
    select coalesce(max(substr(b.numero, length(p.prefixe) + 1)::numeric), 0) + 1 as n
    from public.bons_commande b, p
    where b.entreprise_id = e
      and left(b.numero, length(p.prefixe)) = p.prefixe
      and substr(b.numero, length(p.prefixe) + 1) ~ '^[0-9]{1,18}$'
  )
  select p.prefixe || lpad(suite.n::text, greatest(3, length(suite.n::text)), '0') from p, suite
$$;

-- The number of a new order, under a per-firm lock so that two saves racing for one number end
-- with two numbers: an empty or taken number becomes the next free one of the order's year.
create function public.numeroter_bon() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  perform pg_advisory_xact_lock(hashtextextended('bons_commande:' || new.entreprise_id::text, 0));
  new.numero := btrim(coalesce(new.numero, ''));
  if new.numero = '' or exists (
    select 1 from public.bons_commande where entreprise_id = new.entreprise_id and numero = new.numero
  ) then
    new.numero := public.numero_bon_libre(new.entreprise_id,
      extract(year from coalesce(new.date, (now() at time zone 'Europe/Paris')::date))::integer);
  end if;
  return new;
end
$$;

create trigger bons_commande_numeroter before insert on public.bons_commande
  for each row execute function public.numeroter_bon();

-- What a member may do to an order: create a draft, change a draft, send it, cancel a sent order.
-- The lines kept are checked (a designation, a quantity above 0, a price and a rate of 0 or more, a
-- product of the firm or none) and their received quantities are the stored ones (0 for a new
-- line). The number and what the reception sets are outside a member's grants; the server's own
-- functions pass unchecked.
create function public.verifier_bon() returns trigger
language plpgsql
set search_path = public
as $$
declare
  l jsonb;
  i integer := 0;
  avant jsonb := case when tg_op = 'UPDATE' then old.lignes else '[]'::jsonb end;
  gardees jsonb := '[]'::jsonb;
  nombre text := '^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$';
begin
  if current_user not in ('authenticated', 'anon') then
    return new;
  end if;

  if tg_op = 'INSERT' then
    if new.statut <> 'brouillon' then
      raise exception 'Un nouveau bon commence en brouillon.' using errcode = '23514';
    end if;
    new.envoye_le := null;
    new.recu_le := null;
    new.ecart := null;
    new.receptions := null;
    new.depense_id := null;
  else
    if old.statut in ('recu', 'annule') then
      raise exception 'Ce bon est clos : il ne change plus.' using errcode = '42501';
    end if;
    if not (new.statut = old.statut
            or (old.statut = 'brouillon' and new.statut = 'envoye')
            or (old.statut in ('envoye', 'partiel') and new.statut = 'annule')) then
      raise exception 'Ce changement de statut passe par la réception du bon.' using errcode = '42501';
    end if;
    if old.statut <> 'brouillon' and (
      new.lignes is distinct from old.lignes or new.frais_port is distinct from old.frais_port
      or new.fournisseur_id is distinct from old.fournisseur_id or new.total_ht is distinct from old.total_ht
      or new.total_tva is distinct from old.total_tva or new.total_ttc is distinct from old.total_ttc) then
      raise exception 'Un bon envoyé ne se modifie plus : refais la même commande.' using errcode = '42501';
    end if;
    if new.lignes is not distinct from old.lignes then
      return new;
    end if;
  end if;

  for l in select value from jsonb_array_elements(new.lignes) loop
    if jsonb_typeof(l) <> 'object' or btrim(coalesce(l ->> 'designation', '')) = '' then
      raise exception 'Chaque article doit avoir une désignation.' using errcode = '23514';
    end if;
    if coalesce(l ->> 'quantite', '') !~ nombre or (l ->> 'quantite')::numeric <= 0 then
      raise exception 'Chaque article doit avoir une quantité.' using errcode = '23514';
    end if;
    if coalesce(l ->> 'prix_ht', '0') !~ nombre or coalesce(l ->> 'prix_ht', '0')::numeric < 0 then
      raise exception 'Un prix d''achat ne peut pas être négatif.' using errcode = '23514';
    end if;
    if coalesce(l ->> 'tva', '20') !~ nombre or coalesce(l ->> 'tva', '20')::numeric < 0 then
      raise exception 'Un taux de TVA ne peut pas être négatif.' using errcode = '23514';
    end if;
    if nullif(l ->> 'produit_id', '') is not null and not exists (
      select 1 from public.produits p where p.id::text = l ->> 'produit_id' and p.entreprise_id = new.entreprise_id
    ) then
      raise exception 'Produit introuvable.' using errcode = '23503';
    end if;
    gardees := gardees || jsonb_build_array(jsonb_build_object(
      'produit_id', nullif(l ->> 'produit_id', ''),
      'designation', btrim(l ->> 'designation'),
      'reference', coalesce(l ->> 'reference', ''),
      'quantite', (l ->> 'quantite')::numeric,
      'recu', coalesce((avant -> i ->> 'recu')::numeric, 0),
      'prix_ht', coalesce(l ->> 'prix_ht', '0')::numeric,
      'tva', coalesce(l ->> 'tva', '20')::numeric));
    i := i + 1;
  end loop;
  new.lignes := gardees;
  return new;
end
$$;

create trigger bons_commande_verifier before insert or update on public.bons_commande
  for each row execute function public.verifier_bon();

-- A draft is deleted; a sent order is cancelled instead, so that its number stays accounted for.
create function public.supprimer_brouillon_seulement() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon') and old.statut <> 'brouillon' then
    raise exception 'Seul un brouillon se supprime : annule la commande.' using errcode = '42501';
  end if;
  return old;
end
$$;

create trigger bons_commande_supprimer before delete on public.bons_commande
  for each row execute function public.supprimer_brouillon_seulement();

-- The reception of an order, all in one: each arrival {i: line index, q: quantity > 0} is added
-- to its line and, for a catalogue product, enters the stock as a dated movement; the order becomes
-- `recu` when every line is complete or `clore` is true, `partiel` otherwise. A closed order with
-- differences keeps them in `ecart`. `facture` {montant_ttc, tva, date, justificatif} records the
-- supplier's invoice as an expense, for members with the finance right only.
create function public.recevoir_bon(b uuid, recus jsonb, clore boolean default false,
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

-- What each product sold between two days (both included): the invoices issued (neither drafts nor
-- cancelled), counted line by line on their catalogue products; the cost is the units sold at the
-- product's purchase price of today (null when it has none).
create function public.achats_marges(e uuid, debut date, fin date)
returns table (produit_id uuid, quantite numeric, ca_ht numeric, cout numeric)
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{achats}');
  return query
    select p.id, sum(v.q), round(sum(v.q * v.prix), 2), round(sum(v.q) * p.cout_ht, 2)
    from public.factures f
    cross join lateral jsonb_array_elements(f.lignes) l
    cross join lateral (
      select case when l ->> 'quantite' ~ '^-?[0-9]+(\.[0-9]+)?$' then (l ->> 'quantite')::numeric else 0 end as q,
             case when l ->> 'prix_ht' ~ '^-?[0-9]+(\.[0-9]+)?$' then (l ->> 'prix_ht')::numeric else 0 end as prix
    ) v
    join public.produits p on p.id::text = l ->> 'produit_id' and p.entreprise_id = e
    where f.entreprise_id = e and f.type = 'facture' and f.statut not in ('brouillon', 'annulee')
      and f.date_emission between debut and fin
    group by p.id, p.cout_ht;
end
$$;

do $$
begin
  perform public.regles_par_module('public.bons_commande', '{achats}', '{achats}');
  perform public.regles_par_module('public.fournisseurs_conditions', '{achats,contacts}', '{achats}');
end
$$;

-- What only the reception sets stays out of a member's reach.
revoke insert, update on public.bons_commande from authenticated;
grant insert (id, entreprise_id, numero, statut, fournisseur_id, fournisseur_nom, fournisseur_email, date, attendu_le,
  lignes, frais_port, note, total_ht, total_tva, total_ttc) on public.bons_commande to authenticated;
grant update (statut, fournisseur_id, fournisseur_nom, fournisseur_email, date, attendu_le, lignes, frais_port, note,
  total_ht, total_tva, total_ttc, envoye_le) on public.bons_commande to authenticated;

-- The purchasing page reads the catalogue and its suppliers, and adds suppliers.
create policy produits_achats_lecture on public.produits for select to authenticated
  using (public.a_un_droit(entreprise_id, '{achats}'));
create policy contacts_fournisseurs_lecture on public.contacts for select to authenticated
  using (type = 'fournisseur' and public.a_un_droit(entreprise_id, '{achats}'));
create policy contacts_fournisseurs_ajout on public.contacts for insert to authenticated
  with check (type = 'fournisseur' and public.a_un_droit(entreprise_id, '{achats}'));

-- A layout is a list of blocks.
alter table public.tableaux_de_bord add constraint tableaux_de_bord_blocs_liste check (jsonb_typeof(blocs) = 'array');

revoke execute on function public.numero_bon_libre(uuid, integer), public.numeroter_bon(),
  public.verifier_bon(), public.supprimer_brouillon_seulement(),
  public.recevoir_bon(uuid, jsonb, boolean, jsonb, text), public.achats_marges(uuid, date, date)
  from public, anon, authenticated, service_role;
grant execute on function public.recevoir_bon(uuid, jsonb, boolean, jsonb, text), public.achats_marges(uuid, date, date)
  to authenticated, service_role;

alter publication supabase_realtime add table public.bons_commande, public.fournisseurs_conditions;
