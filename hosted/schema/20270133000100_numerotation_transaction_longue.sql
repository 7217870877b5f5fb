-- Document numbers in time that does not grow with the length of one transaction either. Each
-- document raises the kept figure of its prefix; inside one transaction every raise leaves a version
-- of that row that only the end of the transaction can clear, and finding the row through its key
-- walks all of them, so an import of a long history written at once slowed down with its own
-- length. The numbering now keeps, for the rest of the transaction, where the kept figure it has
-- just written lies (one place per firm, kind and prefix, so that an import mixing kinds or years
-- keeps each), and goes back to it directly. That place is only a hint: the row found there must
-- be the figure of the same firm, kind and prefix as this transaction sees it, else the figure is
-- looked up by its key as before (a deleted holder, a rolled-back step).
-- Numbers and kept figures are those of the numbering before, value for value.

create or replace function public.numeroter_facture() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  debut text;
  annee integer := extract(year from coalesce(new.date_emission, (now() at time zone 'Europe/Paris')::date))::integer;
  places jsonb := coalesce(nullif(current_setting('numerotation.suites', true), '')::jsonb, '{}'::jsonb);
  cle text;
  place tid;
  dernier numeric;
  suivant numeric;
  chiffres text;
begin
  perform pg_advisory_xact_lock(hashtextextended('factures:' || new.entreprise_id::text || ':' || new.type, 0));
  debut := public.prefixe_document(new.entreprise_id, new.type, annee);
  cle := jsonb_build_array(new.entreprise_id, new.type, debut)::text;
  if places ? cle then
    select s.ctid, s.dernier into place, dernier from interne.suites_documents s
    where s.ctid = (places ->> cle)::tid
      and s.entreprise_id = new.entreprise_id and s.type = new.type and s.prefixe = debut;
  end if;
  if place is null then
    select s.ctid, s.dernier into place, dernier from interne.suites_documents s
    where s.entreprise_id = new.entreprise_id and s.type = new.type and s.prefixe = debut;
  end if;
  if place is null then
    insert into interne.suites_documents (entreprise_id, type, prefixe, dernier)
    select new.entreprise_id, new.type, debut, coalesce(max(substr(f.numero, length(debut) + 1)::numeric), 0)
    from public.factures f
    where f.entreprise_id = new.entreprise_id and f.type = new.type
      and left(f.numero, length(debut)) = debut
      and substr(f.numero, length(debut) + 1) ~ '^[0-9]{1,18}$'
    returning ctid, interne.suites_documents.dernier into place, dernier;
  end if;
  new.numero := btrim(coalesce(new.numero, ''));
  if new.numero = '' or exists (
    select 1 from public.factures
    where entreprise_id = new.entreprise_id and type = new.type and numero = new.numero
  ) then
    suivant := dernier + 1;
    new.numero := debut || lpad(suivant::text, greatest(3, length(suivant::text)), '0');
  end if;
  -- Every kept figure whose prefix starts the number rises to it: the document's own first, at the
  -- place known, then any other prefix of the firm and kind that starts it, each found by its key.
  chiffres := substr(new.numero, length(debut) + 1);
  if left(new.numero, length(debut)) = debut and chiffres ~ '^[0-9]{1,18}$' then
    update interne.suites_documents s set dernier = greatest(s.dernier, chiffres::numeric)
    where s.ctid = place
    returning s.ctid into place;
  end if;
  update interne.suites_documents s
  set dernier = greatest(s.dernier, substr(new.numero, length(s.prefixe) + 1)::numeric)
  where s.entreprise_id = new.entreprise_id and s.type = new.type
    and s.prefixe = any (array(select left(new.numero, k) from generate_series(1, length(new.numero) - 1) k))
    and s.prefixe <> debut
    and substr(new.numero, length(s.prefixe) + 1) ~ '^[0-9]{1,18}$';
  perform set_config('numerotation.suites', (places || jsonb_build_object(cle, place::text))::text, true);
  return new;
end
$$;
