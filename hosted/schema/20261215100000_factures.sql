-- Sales documents (invoices, quotes, credit notes), the finance settings of each firm and the
-- numbering of documents.
--
-- Numbers: `prochain_numero` tells the next free number of a kind without reserving it; the insert
-- of a document takes a number under a per-firm-and-kind lock, so that two saves racing for the
-- same number end with two numbers, and a document saved without a number (its request failed)
-- gets the next one. A number is the kind's prefix, with {AAAA} standing for the year of the
-- document, followed by a sequence of at least three digits that starts again with each new prefix
-- (so every year when the prefix holds the year).

create table public.finances_reglages (
  entreprise_id uuid primary key references public.entreprises (id) on delete cascade,
  relances_actif boolean not null default false,
  relances_etapes jsonb,
  comptable_email text not null default '',
  periodicite_urssaf text not null default 'mensuelle' check (periodicite_urssaf in ('mensuelle', 'trimestrielle')),
  prefixe_avoir text not null default 'AV-{AAAA}-' check (char_length(prefixe_avoir) <= 40),
  maj_le timestamptz not null default now()
);

create table public.factures (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  type text not null check (type in ('facture', 'devis', 'avoir')),
  numero text not null default '',
  statut text not null default 'brouillon'
    check (statut in ('brouillon', 'envoyee', 'payee', 'annulee', 'accepte', 'refuse')),
  date_emission date not null default current_date,
  echeance date,
  lignes jsonb not null default '[]'::jsonb check (jsonb_typeof(lignes) = 'array'),
  remise numeric not null default 0,
  total_ht numeric not null default 0,
  total_tva numeric not null default 0,
  total_ttc numeric not null default 0,
  contact_id uuid references public.contacts (id) on delete set null,
  client_nom text not null default '',
  client_adresse text not null default '',
  client_email text not null default '',
  client_siren text not null default '',
  client_tva text not null default '',
  livraison_adresse text not null default '',
  livraison_date date,
  categorie_operation text not null default ''
    check (categorie_operation in ('', 'services', 'biens', 'mixte')),
  objet text not null default '',
  note text not null default '',
  nature text not null default '' check (nature in ('', 'acompte', 'solde')),
  liee_a uuid references public.factures (id) on delete set null,
  lien_paiement text,
  lien_paiement_id text,
  modele_id uuid,
  payee_le date,
  cree_par uuid references public.profils (id) on delete set null,
  created_at timestamptz not null default now()
);

create index factures_entreprise_date on public.factures (entreprise_id, date_emission desc);
create index factures_liee_a on public.factures (liee_a) where liee_a is not null;
create unique index factures_numero_unique on public.factures (entreprise_id, type, numero);

create trigger factures_auteur before insert on public.factures
  for each row execute function public.noter_auteur('cree_par');

-- The prefix of a kind for a firm and a year, {AAAA} replaced.
create function public.prefixe_document(e uuid, t text, annee integer) returns text
language sql stable security definer
set search_path = public
as $$
  select replace(coalesce(nullif(
    case t
      when 'facture' then (select prefixe_facture from public.entreprises where id = e)
      when 'devis' then (select prefixe_devis from public.entreprises where id = e)
      when 'avoir' then (select prefixe_avoir from public.finances_reglages where entreprise_id = e)
    end, ''),
    case t when 'facture' then 'F{AAAA}-' when 'devis' then 'D{AAAA}-' else 'AV-{AAAA}-' end),
    '{AAAA}', lpad(annee::text, 4, '0'))
$$;

-- The first free number after the highest one already given with this prefix.
create function public.numero_libre(e uuid, t text, annee integer) returns text
language sql stable security definer
set search_path = public
as $$
  with p as (select public.prefixe_document(e, t, annee) as prefixe),
  suite as (
    select coalesce(max(substr(f.numero, length(p.prefixe) + 1)::numeric), 0) + 1 as n
    from public.factures f, p
    where f.entreprise_id = e and f.type = t
      and left(f.numero, length(p.prefixe)) = p.prefixe
      and substr(f.numero, length(p.prefixe) + 1) ~ '^[0-9]{1,18}$'
  )
  select p.prefixe || lpad(suite.n::text, greatest(3, length(suite.n::text)), '0') from p, suite
$$;

revoke execute on function public.prefixe_document(uuid, text, integer), public.numero_libre(uuid, text, integer)
  from public;

create function public.prochain_numero(e uuid, t text) returns text
language plpgsql stable security definer
set search_path = public
as $$
begin
  perform public.exiger_droit(e, '{compta}');
  if t is null or t not in ('facture', 'devis', 'avoir') then
    raise exception 'Type de document inconnu : facture, devis ou avoir.' using errcode = '22023';
  end if;
  return public.numero_libre(e, t, extract(year from (now() at time zone 'Europe/Paris'))::integer);
end
$$;

revoke execute on function public.prochain_numero(uuid, text) from public;
grant execute on function public.prochain_numero(uuid, text) to authenticated, service_role;

-- At insert: an empty number or one already given becomes the next free number of the document's
-- year. The lock makes concurrent saves of one firm and kind wait for each other; each statement
-- after it sees the rows the others committed.
create function public.numeroter_facture() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  perform pg_advisory_xact_lock(hashtextextended('factures:' || new.entreprise_id::text || ':' || new.type, 0));
  new.numero := btrim(coalesce(new.numero, ''));
  if new.numero = '' or exists (
    select 1 from public.factures
    where entreprise_id = new.entreprise_id and type = new.type and numero = new.numero
  ) then
    new.numero := public.numero_libre(new.entreprise_id, new.type,
      extract(year from coalesce(new.date_emission, (now() at time zone 'Europe/Paris')::date))::integer);
  end if;
  return new;
end
$$;

create trigger factures_numeroter before insert on public.factures
  for each row execute function public.numeroter_facture();

-- Once given, a number and a kind stay: a document never changes its place in the sequence.
create function public.garder_numero_facture() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if new.numero is distinct from old.numero or new.type is distinct from old.type
     or new.entreprise_id is distinct from old.entreprise_id then
    raise exception 'Le numéro, le type et l''entreprise d''un document ne changent plus.' using errcode = '42501';
  end if;
  return new;
end
$$;

create trigger factures_garder_numero before update on public.factures
  for each row execute function public.garder_numero_facture();

-- A document linked to another must link within its firm.
create function public.verifier_lien_facture() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if new.liee_a is not null and not exists (
    select 1 from public.factures where id = new.liee_a and entreprise_id = new.entreprise_id
  ) then
    raise exception 'Document lié introuvable.' using errcode = '23503';
  end if;
  if new.contact_id is not null and not exists (
    select 1 from public.contacts where id = new.contact_id and entreprise_id = new.entreprise_id
  ) then
    raise exception 'Client introuvable.' using errcode = '23503';
  end if;
  return new;
end
$$;

create trigger factures_verifier_lien before insert or update of liee_a, contact_id on public.factures
  for each row execute function public.verifier_lien_facture();

-- The time of the last save of the settings is the server's.
create function public.noter_maj_le() returns trigger
language plpgsql
set search_path = public
as $$
begin
  new.maj_le := now();
  return new;
end
$$;

create trigger finances_reglages_maj_le before insert or update on public.finances_reglages
  for each row execute function public.noter_maj_le();

-- Row rules: documents are the finance module's; the settings are also read by the staff pages.
do $$
begin
  perform public.regles_par_module('public.factures', '{compta}', '{compta}');
  perform public.regles_par_module('public.finances_reglages', '{compta,frais,temps}', '{compta}');
end
$$;

-- The payment link, the template and the author are the server's.
revoke insert, update on public.factures from authenticated;
grant insert (entreprise_id, type, numero, statut, date_emission, echeance, lignes, remise, total_ht, total_tva,
  total_ttc, contact_id, client_nom, client_adresse, client_email, client_siren, client_tva, livraison_adresse,
  livraison_date, categorie_operation, objet, note, nature, liee_a, payee_le) on public.factures to authenticated;
grant update (statut, date_emission, echeance, lignes, remise, total_ht, total_tva, total_ttc, contact_id,
  client_nom, client_adresse, client_email, client_siren, client_tva, livraison_adresse, livraison_date,
  categorie_operation, objet, note, nature, liee_a, payee_le, numero, type, entreprise_id)
  on public.factures to authenticated;

alter publication supabase_realtime add table public.factures, public.finances_reglages;
