-- Customers beside their list (notes, segments) and the catalogue beside its products (variants, stock
-- movements). A product's stock is the running sum of its movements, kept by the server alone.

alter table public.contacts
  add column if not exists siren text,
  add column if not exists tva_numero text;
alter table public.contacts add constraint contacts_id_entreprise unique (id, entreprise_id);

alter table public.produits
  add column if not exists cout_ht numeric,
  add column if not exists fournisseur_id uuid references public.contacts (id) on delete set null,
  add column if not exists ref_fournisseur text,
  add column if not exists source_id text,
  add column if not exists image_url text,
  add column if not exists disponible boolean,
  add column if not exists lien text;
alter table public.produits add constraint produits_id_entreprise unique (id, entreprise_id);
grant update (cout_ht, fournisseur_id, ref_fournisseur, image_url, disponible, lien) on public.produits to authenticated;

-- Notes written on a customer's sheet; `auteur` is the member who wrote it.
create table public.contact_notes (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  contact_id uuid not null,
  auteur uuid references auth.users (id) on delete set null,
  texte text not null check (btrim(texte) <> ''),
  created_at timestamptz not null default now(),
  foreign key (contact_id, entreprise_id) references public.contacts (id, entreprise_id) on delete cascade
);
create index contact_notes_contact on public.contact_notes (contact_id);
create trigger contact_notes_auteur before insert on public.contact_notes
  for each row execute function public.noter_auteur('auteur');

-- Saved filters of the customer list.
create table public.segments (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  nom text not null check (btrim(nom) <> ''),
  filtre jsonb not null default '{}',
  ordre bigint not null default 0
);
create index segments_entreprise_id on public.segments (entreprise_id);

-- Variants keep their own stock, edited directly.
create table public.produit_variantes (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  produit_id uuid not null,
  nom text not null default '',
  sku text not null default '',
  code_barres text not null default '',
  prix numeric,
  stock numeric,
  ordre integer not null default 1,
  foreign key (produit_id, entreprise_id) references public.produits (id, entreprise_id) on delete cascade
);
create index produit_variantes_produit on public.produit_variantes (produit_id);
create index produit_variantes_entreprise_id on public.produit_variantes (entreprise_id);

-- One row per change of a product's stock; never changed nor removed once written.
create table public.mouvements_stock (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  produit_id uuid not null,
  quantite numeric not null check (quantite <> 0),
  motif text not null default '',
  date timestamptz not null default now(),
  cree_par uuid references auth.users (id) on delete set null,
  cle text,
  unique (entreprise_id, cle),
  foreign key (produit_id, entreprise_id) references public.produits (id, entreprise_id) on delete cascade
);
create index mouvements_stock_produit_date on public.mouvements_stock (produit_id, date desc);

-- The date and the author of a movement recorded by a member are the server's.
create function public.preparer_mouvement_stock() returns trigger
language plpgsql
set search_path = public
as $$
begin
  if current_user in ('authenticated', 'anon') then
    new.date := now();
    new.cree_par := auth.uid();
  end if;
  return new;
end
$$;

create trigger mouvements_stock_preparer before insert on public.mouvements_stock
  for each row execute function public.preparer_mouvement_stock();

-- The product's stock follows each new movement; an untracked stock starts at 0.
create function public.appliquer_mouvement_stock() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  update public.produits set stock = coalesce(stock, 0) + new.quantite
    where id = new.produit_id and entreprise_id = new.entreprise_id;
  return null;
end
$$;

create trigger mouvements_stock_appliquer after insert on public.mouvements_stock
  for each row execute function public.appliquer_mouvement_stock();

create function public.refuser_changement_mouvement() returns trigger
language plpgsql
as $$
begin
  raise exception 'Un mouvement de stock ne se modifie pas : enregistre un mouvement inverse.' using errcode = '42501';
end
$$;

create trigger mouvements_stock_immuables before update on public.mouvements_stock
  for each row execute function public.refuser_changement_mouvement();

revoke execute on function public.appliquer_mouvement_stock(), public.preparer_mouvement_stock(),
  public.refuser_changement_mouvement() from public, anon, authenticated;

do $$
begin
  perform public.regles_par_module('public.contact_notes', '{contacts,compta,rdv,caisse}', '{contacts}');
  perform public.regles_par_module('public.segments', '{contacts}', '{contacts}');
  perform public.regles_par_module('public.produit_variantes', '{produits,caisse,compta,rdv}', '{produits}');
  perform public.regles_par_module('public.mouvements_stock', '{produits,caisse,compta,rdv}', '{produits}');
end
$$;

-- Notes are written and removed, never edited; movements are only added.
revoke update on public.contact_notes from authenticated;
revoke update, delete on public.mouvements_stock from authenticated;
revoke insert on public.mouvements_stock from authenticated;
grant insert (entreprise_id, produit_id, quantite, motif, cle) on public.mouvements_stock to authenticated;

alter publication supabase_realtime add table
  public.contact_notes, public.segments, public.produit_variantes, public.mouvements_stock;
