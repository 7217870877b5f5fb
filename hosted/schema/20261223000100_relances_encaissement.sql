-- Payment reminders, the stock exits of a paid invoice, and the rules a document's lines keep.
--
-- Reminders: `preparer_finances` makes, for each sent invoice past its due date, the row of the last
-- reminder step already due (earlier steps that were never made, or still wait, are set aside as
-- `ignoree`: a customer gets one reminder, not three at once). A computer takes a row with
-- `relance_prendre` before sending it: the row moves from `a_envoyer` to `envoi_en_cours` for the
-- one caller whose update won, so two open programs never send the same reminder. A failed sending
-- gives the row back with `relance_rendre`; a claim left by a program that stopped mid-way can be
-- taken again after 30 minutes.
--
-- Stock: `sortir_stock_facture` takes the products of a paid invoice out of stock from the stored
-- lines, one movement per line keyed "facture:<id>:<index>", so that the exit happens once however
-- often and by whichever road (editor, bank, payouts) the invoice is marked paid.
--
-- Reminders reference their invoice within the firm through the key (`id`, `entreprise_id`) that the
-- signatures migration gave `factures`.

-- A quantity as the pages store it: a JSON number, or a text in French or plain notation.
create function public.quantite_ligne(v jsonb) returns numeric
language plpgsql immutable
set search_path = public
as $$
declare
  t text;
begin
  if v is null or jsonb_typeof(v) = 'null' then
    return 0;
  end if;
  if jsonb_typeof(v) = 'number' then
    return (v #>> '{}')::numeric;
  end if;
  if jsonb_typeof(v) <> 'string' then
    return null;
  end if;
  t := replace(replace(replace(btrim(v #>> '{}'), ' ', ''), chr(160), ''), ',', '.');
  if t = '' then
    return 0;
  end if;
  if t !~ '^-?[0-9]+(\.[0-9]+)?$' then
    return null;
  end if;
  return t::numeric;
end
$$;

revoke execute on function public.quantite_ligne(jsonb) from public, anon, authenticated, service_role;

-- Each line of a document has a readable quantity that is not negative, a readable price and a VAT
-- rate between 0 and 100; statuses belong to their kinds.
create function public.verifier_document() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  ligne jsonb;
  rang integer := 0;
  q numeric;
begin
  for ligne in select value from jsonb_array_elements(new.lignes) loop
    rang := rang + 1;
    if jsonb_typeof(ligne) <> 'object' then
      raise exception 'Ligne % : ligne illisible.', rang using errcode = '22023';
    end if;
    q := public.quantite_ligne(ligne -> 'quantite');
    if q is null or q < 0 then
      raise exception 'Ligne % : la quantité doit être un nombre positif.', rang using errcode = '22023';
    end if;
    if public.quantite_ligne(ligne -> 'prix_ht') is null then
      raise exception 'Ligne % : le prix doit être un nombre.', rang using errcode = '22023';
    end if;
    q := public.quantite_ligne(ligne -> 'tva');
    if q is null or q < 0 or q > 100 then
      raise exception 'Ligne % : la TVA doit être un pourcentage entre 0 et 100.', rang using errcode = '22023';
    end if;
  end loop;
  if new.statut = 'payee' and new.type <> 'facture'
     or new.statut in ('accepte', 'refuse') and new.type <> 'devis' then
    raise exception 'Ce statut ne s''applique pas à ce type de document.' using errcode = '22023';
  end if;
  return new;
end
$$;

revoke execute on function public.verifier_document() from public, anon, authenticated, service_role;

create trigger factures_verifier_document before insert or update of lignes, statut, type on public.factures
  for each row execute function public.verifier_document();

create function public.sortir_stock_facture(e uuid, f uuid) returns integer
language plpgsql security definer
set search_path = public
as $$
declare
  facture public.factures;
  faites integer;
begin
  perform public.exiger_droit(e, '{compta}');
  select * into facture from public.factures where id = f and entreprise_id = e;
  if not found or facture.type <> 'facture' then
    raise exception 'Facture introuvable.' using errcode = 'P0002';
  end if;
  if facture.statut <> 'payee' then
    raise exception 'Seule une facture payée sort ses produits du stock.' using errcode = '22023';
  end if;
  with lignes as (
    select l.value as ligne, l.rang - 1 as indice
    from jsonb_array_elements(facture.lignes) with ordinality as l (value, rang)
  ), sorties as (
    insert into public.mouvements_stock (entreprise_id, produit_id, quantite, motif, cle, cree_par)
    select e, p.id, -public.quantite_ligne(lignes.ligne -> 'quantite'), 'Facture ' || facture.numero,
           'facture:' || facture.id || ':' || lignes.indice, auth.uid()
    from lignes
    join public.produits p
      on p.entreprise_id = e and p.type = 'produit' and p.id::text = lignes.ligne ->> 'produit_id'
    where public.quantite_ligne(lignes.ligne -> 'quantite') > 0
    on conflict (entreprise_id, cle) do nothing
    returning 1
  )
  select count(*)::integer into faites from sorties;
  return faites;
end
$$;

revoke execute on function public.sortir_stock_facture(uuid, uuid) from public, anon, authenticated;
grant execute on function public.sortir_stock_facture(uuid, uuid) to authenticated, service_role;

create table public.relances (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  facture_id uuid not null,
  niveau integer not null check (niveau >= -1),
  statut text not null default 'a_envoyer' check (statut in ('a_envoyer', 'envoi_en_cours', 'envoyee', 'ignoree')),
  prevue_le date not null default current_date,
  envoyee_le timestamptz,
  a text not null default '' check (char_length(a) <= 320),
  objet text not null default '' check (char_length(objet) <= 500),
  prise_le timestamptz,
  prise_par uuid,
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  foreign key (facture_id, entreprise_id) references public.factures (id, entreprise_id) on delete cascade
);
create index relances_entreprise_date on public.relances (entreprise_id, created_at desc);
create unique index relances_etape_unique on public.relances (facture_id, niveau) where niveau >= 0;

create trigger relances_origine before insert or update on public.relances
  for each row execute function public.garder_origine();

-- A member writes only the reminders sent by hand (step −1), and marks a reminder sent; the steps'
-- rows and their claims are the server's.
create function public.verifier_relance() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user not in ('authenticated', 'anon') then
    return new;
  end if;
  if tg_op = 'INSERT' and new.niveau <> -1 then
    raise exception 'Les relances prévues sont préparées par le serveur.' using errcode = '42501';
  end if;
  if tg_op = 'INSERT' and new.statut <> 'envoyee' or tg_op = 'UPDATE' and new.statut is distinct from old.statut
     and new.statut <> 'envoyee' then
    raise exception 'Une relance se marque envoyée, le reste est l''affaire du serveur.' using errcode = '42501';
  end if;
  return new;
end
$$;

revoke execute on function public.verifier_relance() from public, anon, authenticated, service_role;

create trigger relances_verifier before insert or update on public.relances
  for each row execute function public.verifier_relance();

do $$
begin
  perform public.regles_par_module('public.relances', '{compta}', '{compta}');
end
$$;

revoke insert, update on public.relances from authenticated;
grant insert (entreprise_id, facture_id, niveau, statut, prevue_le, envoyee_le, a, objet) on public.relances to authenticated;
grant update (statut, envoyee_le, a, objet) on public.relances to authenticated;

-- The reminder rows that are due, for one firm, when it has switched reminders on: the steps are
-- the firm's (or the default days 0, 7 and 15), counted in days after the due date, today being
-- the day in Paris. Rows of invoices that are no longer waiting for money are set aside.
create function public.preparer_relances(e uuid) returns integer
language plpgsql security definer
set search_path = public
as $$
declare
  reglages public.finances_reglages;
  jours integer[];
  aujourdhui date := (now() at time zone 'Europe/Paris')::date;
  faites integer := 0;
  n integer;
  facture record;
  dernier integer;
begin
  select * into reglages from public.finances_reglages where entreprise_id = e;
  update public.relances r set statut = 'ignoree'
    from public.factures f
    where r.entreprise_id = e and r.statut = 'a_envoyer' and f.id = r.facture_id and f.statut <> 'envoyee';
  if not coalesce(reglages.relances_actif, false) then
    return 0;
  end if;
  select coalesce(array_agg(greatest(0, round(public.quantite_ligne(etape -> 'jours')))::integer order by rang), '{0,7,15}')
    into jours
    from jsonb_array_elements(case when jsonb_typeof(reglages.relances_etapes) = 'array' then reglages.relances_etapes else '[]'::jsonb end)
      with ordinality as s (etape, rang);
  for facture in
    select id, echeance from public.factures
    where entreprise_id = e and type = 'facture' and statut = 'envoyee' and echeance is not null and echeance <= aujourdhui
  loop
    select max(i - 1) into dernier from generate_subscripts(jours, 1) as i where facture.echeance + jours[i] <= aujourdhui;
    if dernier is null then
      continue;
    end if;
    insert into public.relances (entreprise_id, facture_id, niveau, statut, prevue_le)
    select e, facture.id, i - 1, 'ignoree', facture.echeance + jours[i]
    from generate_subscripts(jours, 1) as i
    where i - 1 < dernier
    on conflict (facture_id, niveau) where niveau >= 0 do nothing;
    update public.relances set statut = 'ignoree'
      where facture_id = facture.id and statut = 'a_envoyer' and niveau between 0 and dernier - 1;
    insert into public.relances (entreprise_id, facture_id, niveau, statut, prevue_le)
    values (e, facture.id, dernier, 'a_envoyer', facture.echeance + jours[dernier + 1])
    on conflict (facture_id, niveau) where niveau >= 0 do nothing;
    get diagnostics n = row_count;
    faites := faites + n;
  end loop;
  return faites;
end
$$;

revoke execute on function public.preparer_relances(uuid) from public, anon, authenticated, service_role;

-- What is due for a firm when its finance page opens: one lock per firm, so two computers opening
-- it at once prepare each row once.
create function public.preparer_finances(e uuid) returns jsonb
language plpgsql security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{compta}');
  perform pg_advisory_xact_lock(hashtextextended('finances:' || e::text, 0));
  return jsonb_build_object('factures', 0, 'relances', public.preparer_relances(e));
end
$$;

revoke execute on function public.preparer_finances(uuid) from public, anon, authenticated;
grant execute on function public.preparer_finances(uuid) to authenticated, service_role;

-- The reminder for the one caller that takes it: the row, or nothing when another computer has it.
create function public.relance_prendre(r uuid) returns setof public.relances
language plpgsql security definer
set search_path = public
as $$
begin
  return query
    update public.relances set statut = 'envoi_en_cours', prise_le = now(), prise_par = auth.uid()
    where id = r and public.a_un_droit(entreprise_id, '{compta}')
      and (statut = 'a_envoyer' or statut = 'envoi_en_cours' and prise_le < now() - interval '30 minutes')
    returning *;
end
$$;

revoke execute on function public.relance_prendre(uuid) from public, anon, authenticated;
grant execute on function public.relance_prendre(uuid) to authenticated, service_role;

-- A reminder whose sending failed waits again for the next try.
create function public.relance_rendre(r uuid) returns void
language plpgsql security definer
set search_path = public
as $$
begin
  update public.relances set statut = 'a_envoyer', prise_le = null, prise_par = null
  where id = r and statut = 'envoi_en_cours' and prise_par = auth.uid() and public.a_un_droit(entreprise_id, '{compta}');
end
$$;

revoke execute on function public.relance_rendre(uuid) from public, anon, authenticated;
grant execute on function public.relance_rendre(uuid) to authenticated, service_role;

alter publication supabase_realtime add table public.relances;
