-- The sales pipeline: deals from first contact to won or lost, their history, and the firm's stage
-- names and sources. The history's creation, stage and quote rows are the server's own: a deal
-- inserted, a stage changed, a quote made from a deal. A quote saved for the customer of a deal that
-- asked for one in the last day is linked to that deal; when a linked quote is accepted, its open
-- deal is won.

create table public.affaires (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  titre text not null check (btrim(titre) <> '' and char_length(titre) <= 200),
  contact_id uuid,
  montant numeric(14, 2) not null default 0 check (montant >= 0),
  probabilite integer not null default 10 check (probabilite between 0 and 100),
  etape text not null default 'nouveau' check (etape in ('nouveau', 'rdv', 'devis', 'nego', 'gagne', 'perdu')),
  responsable uuid,
  source text not null default '' check (char_length(source) <= 80),
  prochaine_action text not null default '' check (char_length(prochaine_action) <= 300),
  prochaine_date date,
  signature_prevue date,
  ordre double precision not null default 0,
  cree_par uuid references public.profils (id) on delete set null,
  devis_demande_le timestamptz,
  devis_id uuid,
  gagne_le timestamptz,
  perdu_le timestamptz,
  motif_perte text not null default '' check (char_length(motif_perte) <= 300),
  note text not null default '' check (char_length(note) <= 5000),
  created_at timestamptz not null default now(),
  unique (id, entreprise_id),
  foreign key (contact_id, entreprise_id) references public.contacts (id, entreprise_id) on delete set null (contact_id),
  foreign key (devis_id, entreprise_id) references public.factures (id, entreprise_id) on delete set null (devis_id),
  foreign key (entreprise_id, responsable) references public.membres (entreprise_id, user_id) on delete set null (responsable)
);
create index affaires_entreprise_ordre on public.affaires (entreprise_id, ordre);
create index affaires_devis on public.affaires (entreprise_id, devis_id) where devis_id is not null;

create table public.affaires_historique (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  affaire_id uuid not null,
  type text not null check (type in ('note', 'appel', 'mail', 'rdv', 'creation', 'etape', 'devis')),
  texte text not null default '' check (char_length(texte) <= 5000),
  par uuid references public.profils (id) on delete set null,
  de_etape text,
  vers_etape text,
  created_at timestamptz not null default now(),
  foreign key (affaire_id, entreprise_id) references public.affaires (id, entreprise_id) on delete cascade
);
create index affaires_historique_affaire on public.affaires_historique (entreprise_id, affaire_id, created_at desc);

create table public.affaires_reglages (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null unique references public.entreprises (id) on delete cascade,
  etapes jsonb not null default '[]'::jsonb check (jsonb_typeof(etapes) = 'array' and jsonb_array_length(etapes) <= 6),
  sources jsonb not null default '[]'::jsonb check (jsonb_typeof(sources) = 'array' and jsonb_array_length(sources) <= 30),
  updated_at timestamptz not null default now()
);

create trigger affaires_origine before insert or update on public.affaires
  for each row execute function public.garder_origine('cree_par');
create trigger affaires_historique_origine before insert or update on public.affaires_historique
  for each row execute function public.garder_origine('par');
create trigger affaires_reglages_origine before insert or update on public.affaires_reglages
  for each row execute function public.garder_origine();
create trigger affaires_reglages_updated_at before update on public.affaires_reglages
  for each row execute function public.rafraichir_updated_at();

select public.regles_par_module('public.affaires', '{affaires}', '{affaires}');
select public.regles_par_module('public.affaires_historique', '{affaires}', null);
select public.regles_par_module('public.affaires_reglages', '{affaires}', null);

-- A deal is deleted by its author or an admin; its history goes with it.
create policy affaires_suppression_auteur on public.affaires as restrictive for delete to authenticated
  using (cree_par = auth.uid() or public.est_admin(entreprise_id));

-- Members write the four kinds of notes; the other rows are the server's. The author erases his own.
create policy affaires_historique_ajout on public.affaires_historique for insert to authenticated
  with check (public.a_un_droit(entreprise_id, '{affaires}') and type in ('note', 'appel', 'mail', 'rdv'));
create policy affaires_historique_suppression on public.affaires_historique for delete to authenticated
  using (public.a_un_droit(entreprise_id, '{affaires}') and par = auth.uid() and type in ('note', 'appel', 'mail', 'rdv'));
grant insert (entreprise_id, affaire_id, type, texte), delete on public.affaires_historique to authenticated;

create policy affaires_reglages_ajout on public.affaires_reglages for insert to authenticated
  with check (public.est_admin(entreprise_id));
create policy affaires_reglages_modification on public.affaires_reglages for update to authenticated
  using (public.est_admin(entreprise_id)) with check (public.est_admin(entreprise_id));
-- The firm's column is in the update grant for upserts on it; the origin trigger keeps it unchanged.
grant insert (entreprise_id, etapes, sources), update (entreprise_id, etapes, sources) on public.affaires_reglages to authenticated;

-- The history rows of a deal's life: its creation, and each change of stage with its author.
create function public.affaires_historiser() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if tg_op = 'INSERT' then
    insert into public.affaires_historique (entreprise_id, affaire_id, type, par, vers_etape)
    values (new.entreprise_id, new.id, 'creation', auth.uid(), new.etape);
  elsif new.etape is distinct from old.etape then
    insert into public.affaires_historique (entreprise_id, affaire_id, type, par, de_etape, vers_etape)
    values (new.entreprise_id, new.id, 'etape', auth.uid(), old.etape, new.etape);
  end if;
  return null;
end
$$;
revoke execute on function public.affaires_historiser() from public, anon, authenticated, service_role;
create trigger affaires_historique_auto after insert or update of etape on public.affaires
  for each row execute function public.affaires_historiser();

-- A quote saved for a customer whose open deal asked for one in the last day becomes that deal's
-- quote; accepting a linked quote wins its open deal.
create function public.affaires_suivre_devis() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  cible uuid;
begin
  if new.type <> 'devis' then
    return null;
  end if;
  if tg_op = 'INSERT' then
    select id into cible from public.affaires
    where entreprise_id = new.entreprise_id and devis_id is null and etape not in ('gagne', 'perdu')
      and devis_demande_le > now() - interval '1 day' and contact_id is not distinct from new.contact_id
    order by devis_demande_le desc limit 1
    for update;
    if cible is not null then
      update public.affaires set devis_id = new.id where id = cible;
      insert into public.affaires_historique (entreprise_id, affaire_id, type, texte, par)
      values (new.entreprise_id, cible, 'devis', 'Devis ' || coalesce(nullif(btrim(new.numero), ''), 'créé') || ' relié', auth.uid());
    end if;
  elsif new.statut = 'accepte' and old.statut is distinct from 'accepte' then
    update public.affaires
    set etape = 'gagne', probabilite = 100, gagne_le = coalesce(gagne_le, now()), perdu_le = null, motif_perte = ''
    where entreprise_id = new.entreprise_id and devis_id = new.id and etape not in ('gagne', 'perdu');
  end if;
  return null;
end
$$;
revoke execute on function public.affaires_suivre_devis() from public, anon, authenticated, service_role;
create trigger factures_suivi_affaires after insert or update of statut on public.factures
  for each row execute function public.affaires_suivre_devis();

alter publication supabase_realtime add table public.affaires, public.affaires_historique, public.affaires_reglages;
