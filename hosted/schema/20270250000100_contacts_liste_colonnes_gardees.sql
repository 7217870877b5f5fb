-- What the customers list reads of each contact besides its purchases, kept on the contact as it is
-- written instead of computed for every contact at every read: its accent-free name and searched
-- text, since when it is a customer, and the shop's own order count and spend. A trigger computes
-- them from the row at every insert and update, whatever was written in them, so that they always
-- equal what the list computed before; the list, its sorts and its searches read them by index.

alter table public.contacts
  add column nom_tri text,
  add column recherche text,
  add column client_depuis timestamptz,
  -- the shop's counts when they are JSON numbers, else 0
  add column boutique_commandes numeric,
  add column boutique_depense numeric;

create function public.garder_valeurs_liste_contact() returns trigger
language plpgsql
set search_path = public
as $$
begin
  new.nom_tri := public.texte_cherche(coalesce(nullif(btrim(coalesce(new.societe, '')), ''), new.nom));
  new.recherche := public.recherche_contact(new.nom, new.societe, new.email, new.telephone, new.adresse, new.note, new.etiquettes);
  new.client_depuis := public.client_depuis(new.infos_boutique, new.created_at);
  new.boutique_commandes := case when jsonb_typeof(new.infos_boutique -> 'commandes') = 'number'
    then (new.infos_boutique ->> 'commandes')::numeric else 0 end;
  new.boutique_depense := case when jsonb_typeof(new.infos_boutique -> 'depense') = 'number'
    then (new.infos_boutique ->> 'depense')::numeric else 0 end;
  return new;
end
$$;

revoke execute on function public.garder_valeurs_liste_contact() from public, anon, authenticated, service_role;

-- Named to run after `contacts_origine` (triggers of one event run in name order), which sets the
-- creation date of a member's new contact that `client_depuis` falls back to.
create trigger contacts_valeurs_liste before insert or update on public.contacts
  for each row execute function public.garder_valeurs_liste_contact();

-- Every contact passes through the trigger once.
update public.contacts set nom_tri = null;

alter table public.contacts
  alter column nom_tri set not null,
  alter column recherche set not null,
  alter column client_depuis set not null,
  alter column boutique_commandes set not null,
  alter column boutique_depense set not null;

-- The list's name order and search, and the new customers of a month, on the kept columns.
drop index public.contacts_nom_tri;
create index contacts_nom_tri on public.contacts (entreprise_id, nom_tri nulls first, id);
drop index public.contacts_recherche_complete;
create index contacts_recherche_complete on public.contacts using gin (recherche extensions.gin_trgm_ops);
create index contacts_client_depuis on public.contacts (entreprise_id, client_depuis);

-- The same columns, in the same order, with the same values: the contact's own columns, then what
-- the list adds. The shop's kept counts are not columns of the list: they are the least its
-- purchases show.
create or replace view public.contacts_liste with (security_invoker = true) as
select c.id, c.entreprise_id, c.type, c.nom, c.societe, c.email, c.telephone, c.adresse, c.note, c.etiquettes,
  c.source, c.source_id, c.infos_boutique, c.accepte_messages, c.messages_maj_le, c.created_at, c.siren,
  c.tva_numero, c.jeton_messages,
  c.nom_tri,
  c.recherche,
  c.client_depuis,
  greatest(coalesce(v.n, 0) + coalesce(f.n, 0), c.boutique_commandes) as achats_n,
  greatest(round(coalesce(v.total, 0) + coalesce(f.total, 0), 2), c.boutique_depense) as achats_total,
  greatest(v.dernier, f.dernier::timestamptz) as dernier_achat
from public.contacts c
left join public.achats_ventes v on v.entreprise_id = c.entreprise_id and v.client_id = c.source_id
left join public.achats_factures f on f.entreprise_id = c.entreprise_id and f.contact_id = c.id;
