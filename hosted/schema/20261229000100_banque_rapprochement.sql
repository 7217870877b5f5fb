-- Bank reconciliation. Each movement the server imports may be tied to the invoice or the expense
-- that explains it, or marked as needing none; members with the finance right change those columns
-- only, never the movement itself. `a_paye` says that the tie is what paid the invoice, so that
-- undoing it reopens the invoice only then. `reference` is the bank's own id of the operation: an
-- operation is imported once however often the bank is read.

alter table public.banque_mouvements
  add column facture_id uuid,
  add column depense_id uuid,
  add column ignore boolean not null default false,
  add column a_paye boolean not null default false,
  add column reference text;

alter table public.banque_mouvements add constraint banque_mouvements_facture foreign key (facture_id, entreprise_id)
  references public.factures (id, entreprise_id) on delete set null (facture_id);
alter table public.banque_mouvements add constraint banque_mouvements_depense foreign key (depense_id, entreprise_id)
  references public.depenses (id, entreprise_id) on delete set null (depense_id);
alter table public.banque_mouvements add constraint banque_mouvements_un_seul_lien check (facture_id is null or depense_id is null);

create unique index banque_mouvements_reference on public.banque_mouvements (entreprise_id, reference);
create index banque_mouvements_facture on public.banque_mouvements (facture_id) where facture_id is not null;
create index banque_mouvements_depense on public.banque_mouvements (depense_id) where depense_id is not null;

create policy banque_mouvements_rapprochement on public.banque_mouvements for update to authenticated
  using (public.a_un_droit(entreprise_id, '{compta}'::text[]))
  with check (public.a_un_droit(entreprise_id, '{compta}'::text[]));
grant update (facture_id, depense_id, ignore, a_paye) on public.banque_mouvements to authenticated;
