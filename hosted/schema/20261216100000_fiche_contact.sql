-- A customer's sheet: the unsubscribe token of each contact, made by the server, and the columns that
-- only the server's integrations fill (the online shop's customer id and data), kept out of the
-- members' writes.

alter table public.contacts
  add column jeton_messages text not null
    default replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
alter table public.contacts add constraint contacts_jeton_messages_unique unique (jeton_messages);

-- Members write the contact's own fields; `source`, `source_id`, `infos_boutique`, `jeton_messages`
-- and `created_at` stay the server's. A contact never moves to another firm.
revoke insert, update on public.contacts from authenticated;
grant insert (id, entreprise_id, type, nom, societe, email, telephone, adresse, note, etiquettes,
  accepte_messages, messages_maj_le, siren, tva_numero) on public.contacts to authenticated;
grant update (type, nom, societe, email, telephone, adresse, note, etiquettes,
  accepte_messages, messages_maj_le, siren, tva_numero) on public.contacts to authenticated;

-- The sheet lists a contact's appointments and documents.
create index if not exists evenements_contact on public.evenements (contact_id, debut desc);
create index if not exists documents_contact on public.documents (contact_id, created_at desc);
