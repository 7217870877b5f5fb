-- The customers list in the order it asks for a name (ascending, empty names first, then the id),
-- read from an index: a page in name order reads only its own contacts and their purchases instead
-- of adding up every contact's purchases to sort them.
create index contacts_nom_tri on public.contacts
  (entreprise_id, public.texte_cherche(coalesce(nullif(btrim(coalesce(societe, '')), ''), nom)) nulls first, id);
