-- The customers list read a page at a time: each contact with its purchases counted by the database
-- (the shop's sales matched on the shop's customer id, the paid invoices, raised to the shop's own
-- counts), its accent-free searched text and name, so that the page filters, sorts and pages
-- through the service instead of reading every contact, sale and invoice of the firm.

-- A text as the lists search and sort it: accents removed, lower case.
create function public.texte_cherche(t text) returns text
language sql immutable parallel safe
as $$
  select lower(translate(coalesce(t, ''),
    'ÀÁÂÃÄÅàáâãäåÇçĆćČčÈÉÊËèéêëĘęĚěÌÍÎÏìíîïÑñŃńŇňÒÓÔÕÖòóôõöŒœÆæØøŘřŚśŠšŞşÙÚÛÜùúûüŮůŰűÝýÿŸŹźŻżŽžĞğİıŁł',
    'aaaaaaaaaaaacccccceeeeeeeeeeeeiiiiiiiinnnnnnooooooooooœœææøørrssssssuuuuuuuuuuuuyyyyzzzzzzggiıłł'))
$$;

-- Every text of a contact the list's search looks into.
create function public.recherche_contact(nom text, societe text, email text, telephone text, adresse text, note text, etiquettes text[])
returns text
language sql immutable parallel safe
as $$
  select public.texte_cherche(coalesce(nom, '') || ' ' || coalesce(societe, '') || ' ' || coalesce(email, '') || ' '
    || coalesce(telephone, '') || ' ' || coalesce(adresse, '') || ' ' || coalesce(note, '') || ' '
    || coalesce(array_to_string(etiquettes, ' '), ''))
$$;

-- Since when a contact is a customer: the shop's date when it gives a readable one, else its creation.
create function public.client_depuis(infos jsonb, cree timestamptz) returns timestamptz
language plpgsql stable parallel safe
as $$
begin
  if coalesce(infos ->> 'client_depuis', '') = '' then return cree; end if;
  return (infos ->> 'client_depuis')::timestamptz;
exception when others then
  return cree;
end
$$;

-- An amount held in a JSON text or number; anything else counts 0.
create function public.montant_json(v text) returns numeric
language sql immutable parallel safe
as $$
  select case when btrim(coalesce(v, '')) ~ '^-?[0-9]+(\.[0-9]+)?$' then btrim(v)::numeric else 0 end
$$;

create index contacts_recherche_complete on public.contacts
  using gin (public.recherche_contact(nom, societe, email, telephone, adresse, note, etiquettes) extensions.gin_trgm_ops);

-- The reader's own row rules apply to the contacts, sales and invoices read here.
create view public.contacts_liste with (security_invoker = true) as
select c.*,
  public.texte_cherche(coalesce(nullif(btrim(coalesce(c.societe, '')), ''), c.nom)) as nom_tri,
  public.recherche_contact(c.nom, c.societe, c.email, c.telephone, c.adresse, c.note, c.etiquettes) as recherche,
  public.client_depuis(c.infos_boutique, c.created_at) as client_depuis,
  greatest(a.n, case when jsonb_typeof(c.infos_boutique -> 'commandes') = 'number' then (c.infos_boutique ->> 'commandes')::numeric else 0 end) as achats_n,
  greatest(a.total, case when jsonb_typeof(c.infos_boutique -> 'depense') = 'number' then (c.infos_boutique ->> 'depense')::numeric else 0 end) as achats_total,
  a.dernier as dernier_achat
from public.contacts c
cross join lateral (
  select count(*) as n, round(coalesce(sum(x.montant), 0), 2) as total, max(x.quand) as dernier
  from (
    select v.date as quand, v.brut - public.montant_json(v.details ->> 'rembourse') as montant
    from public.ventes v
    where c.source_id is not null and v.entreprise_id = c.entreprise_id and v.details ->> 'client_id' = c.source_id
    union all
    select coalesce(f.payee_le, f.date_emission)::timestamptz, coalesce(f.total_ttc, 0)
    from public.factures f
    where f.entreprise_id = c.entreprise_id and f.contact_id = c.id and f.type = 'facture' and f.statut = 'payee'
  ) x
) a;

revoke all on public.contacts_liste from public, anon, authenticated;
grant select on public.contacts_liste to authenticated, service_role;

-- Every tag of the firm's contacts with the number of contacts carrying it, most used first; equal
-- counts keep the order of first occurrence in the name-ordered contacts.
create function public.contacts_etiquettes(e uuid)
returns table (etiquette text, n bigint)
language plpgsql stable
set search_path = public
as $$
begin
  if not public.est_membre(e) then
    raise exception 'Tu ne fais pas partie de cette entreprise.' using errcode = '42501';
  end if;
  return query
    select t.etiquette, count(*) as n
    from (
      select x.etiquette, row_number() over (order by c.nom, c.id, x.rang) as rang
      from public.contacts c, unnest(c.etiquettes) with ordinality as x(etiquette, rang)
      where c.entreprise_id = e
    ) t
    group by t.etiquette
    order by count(*) desc, min(t.rang);
end
$$;

-- The figures above the customers list, counted over the customers (`type` client). `mois` holds the
-- first instants of the last twelve months, oldest first, then of the next one (the reader's months).
create function public.contacts_chiffres(e uuid, maintenant timestamptz, mois timestamptz[])
returns jsonb
language plpgsql stable
set search_path = public
as $$
declare
  debut timestamptz := mois[12];
  debut_precedent timestamptz := mois[11];
  r jsonb;
begin
  if not public.est_membre(e) then
    raise exception 'Tu ne fais pas partie de cette entreprise.' using errcode = '42501';
  end if;
  if coalesce(array_length(mois, 1), 0) <> 13 then
    raise exception 'Il faut les débuts de treize mois.' using errcode = '22023';
  end if;
  select jsonb_build_object(
    'clients', count(*),
    'clients_il_y_a_un_mois', count(*) filter (where l.client_depuis < maintenant - interval '30 days'),
    'nouveaux', count(*) filter (where l.client_depuis >= debut and l.client_depuis <= maintenant + interval '1 day'),
    'precedents', count(*) filter (where l.client_depuis >= debut_precedent and l.client_depuis <= debut_precedent + (maintenant - debut)),
    'acheteurs', count(*) filter (where l.achats_n > 0),
    'fideles', count(*) filter (where l.achats_n >= 2),
    'total_acheteurs', coalesce(sum(l.achats_total) filter (where l.achats_n > 0), 0),
    'achats_acheteurs', coalesce(sum(l.achats_n) filter (where l.achats_n > 0), 0),
    'par_mois', (
      select jsonb_agg((select count(*) from public.contacts_liste m
                        where m.entreprise_id = e and m.type = 'client'
                          and m.client_depuis >= mois[i] and m.client_depuis < mois[i + 1]) order by i)
      from generate_series(1, 12) as i))
  into r
  from public.contacts_liste l
  where l.entreprise_id = e and l.type = 'client';
  return r;
end
$$;

revoke execute on function public.texte_cherche(text), public.recherche_contact(text, text, text, text, text, text, text[]),
  public.client_depuis(jsonb, timestamptz), public.montant_json(text),
  public.contacts_etiquettes(uuid), public.contacts_chiffres(uuid, timestamptz, timestamptz[])
  from public, anon, authenticated;
grant execute on function public.texte_cherche(text), public.recherche_contact(text, text, text, text, text, text, text[]),
  public.client_depuis(jsonb, timestamptz), public.montant_json(text),
  public.contacts_etiquettes(uuid), public.contacts_chiffres(uuid, timestamptz, timestamptz[])
  to authenticated, service_role;
