-- The cash register: its tickets (sales of source `caisse`), its counters and its closures (Z).
--
-- Integrity: every register ticket carries a number and a fingerprint (`details.empreinte`), the
-- SHA-256 of the previous ticket's fingerprint and of the ticket's canonical text (every stored
-- column, `details` without the fingerprint itself). Closures chain the same way over their own
-- figures, the fingerprint of the last ticket at the closure and the previous closure's
-- fingerprint. The counters keep the last number, the last fingerprint and the perpetual total of
-- both chains, so that removing the last ticket or the last closure shows as well. Tickets and
-- closures are never updated nor deleted, by anyone: a mistake is undone by a cancellation ticket.

create table public.caisse_compteurs (
  entreprise_id uuid primary key references public.entreprises (id) on delete cascade,
  total_perpetuel numeric not null default 0,
  dernier_numero integer not null default 0,
  derniere_empreinte text not null default '',
  dernier_z integer not null default 0,
  derniere_empreinte_z text not null default ''
);

create table public.clotures_caisse (
  id uuid primary key default gen_random_uuid(),
  entreprise_id uuid not null references public.entreprises (id) on delete cascade,
  numero integer not null,
  type text not null check (type in ('jour', 'mois', 'annee')),
  periode text not null,
  debut timestamptz,
  fin timestamptz not null,
  premier_ticket integer,
  dernier_ticket integer,
  ticket_chaine integer not null default 0,
  nb_tickets integer not null default 0,
  nb_annulations integer not null default 0,
  par_mode jsonb not null default '{}'::jsonb,
  total_ttc numeric not null default 0,
  tva_detail jsonb not null default '[]'::jsonb,
  fond numeric,
  especes_attendues numeric not null default 0,
  especes_comptees numeric,
  ecart numeric,
  fond_suivant numeric,
  note text not null default '',
  total_perpetuel numeric not null default 0,
  empreinte text not null default '',
  cree_par uuid,
  created_at timestamptz not null default now(),
  unique (entreprise_id, numero),
  unique (id, entreprise_id)
);
create index clotures_caisse_entreprise_type on public.clotures_caisse (entreprise_id, type, numero desc);
create index ventes_caisse_numero on public.ventes (entreprise_id, ((details ->> 'numero')::integer))
  where source = 'caisse';

create function public.caisse_centime(x numeric) returns numeric
language sql immutable
as $$ select floor(x * 100 + 0.5) / 100 $$;

create function public.caisse_hachage(texte text) returns text
language sql immutable
as $$ select encode(sha256(convert_to(texte, 'UTF8')), 'hex') $$;

-- A ticket's fingerprint from its stored columns and the previous ticket's fingerprint.
create function public.caisse_empreinte_ticket(v public.ventes, precedente text) returns text
language sql immutable
as $$
  select public.caisse_hachage(precedente || '|' || jsonb_build_array(
    v.id, v.entreprise_id, v.source, to_char(v.date at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US'),
    v.libelle, v.brut, v.tva, v.frais, v.net, v.devise, v.details - 'empreinte')::text)
$$;

-- A closure's fingerprint from its figures, the fingerprint of the last ticket it saw and the
-- previous closure's fingerprint.
create function public.caisse_empreinte_cloture(c public.clotures_caisse, ticket text, precedente text) returns text
language sql immutable
as $$
  select public.caisse_hachage(precedente || '|' || ticket || '|' || (to_jsonb(c) - 'empreinte' - 'debut' - 'fin'
    - 'created_at' || jsonb_build_object(
      'debut', to_char(c.debut at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US'),
      'fin', to_char(c.fin at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US'),
      'created_at', to_char(c.created_at at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US')))::text)
$$;

-- Every new register ticket, whoever writes it, takes the next number and its link in the chain.
create function public.caisse_chainer_ticket() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  compteur public.caisse_compteurs;
begin
  if new.source <> 'caisse' then
    return new;
  end if;
  insert into public.caisse_compteurs (entreprise_id) values (new.entreprise_id) on conflict do nothing;
  select * into compteur from public.caisse_compteurs where entreprise_id = new.entreprise_id for update;
  new.details := coalesce(new.details, '{}'::jsonb) - 'empreinte'
    || jsonb_build_object('numero', compteur.dernier_numero + 1);
  if new.libelle = '' then
    new.libelle := 'Ticket n° ' || lpad((compteur.dernier_numero + 1)::text, 6, '0');
  end if;
  new.details := new.details || jsonb_build_object('empreinte',
    public.caisse_empreinte_ticket(new, compteur.derniere_empreinte));
  update public.caisse_compteurs
    set dernier_numero = dernier_numero + 1,
        derniere_empreinte = new.details ->> 'empreinte',
        total_perpetuel = total_perpetuel + new.brut
    where entreprise_id = new.entreprise_id;
  return new;
end
$$;

create trigger ventes_caisse_chaine before insert on public.ventes
  for each row execute function public.caisse_chainer_ticket();

create function public.caisse_chainer_cloture() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  compteur public.caisse_compteurs;
begin
  insert into public.caisse_compteurs (entreprise_id) values (new.entreprise_id) on conflict do nothing;
  select * into compteur from public.caisse_compteurs where entreprise_id = new.entreprise_id for update;
  new.numero := compteur.dernier_z + 1;
  new.ticket_chaine := compteur.dernier_numero;
  new.total_perpetuel := compteur.total_perpetuel;
  new.empreinte := public.caisse_empreinte_cloture(new, compteur.derniere_empreinte, compteur.derniere_empreinte_z);
  update public.caisse_compteurs set dernier_z = new.numero, derniere_empreinte_z = new.empreinte
    where entreprise_id = new.entreprise_id;
  return new;
end
$$;

create trigger clotures_caisse_chaine before insert on public.clotures_caisse
  for each row execute function public.caisse_chainer_cloture();

-- Nobody changes or removes a register ticket or a closure; only the removal of the whole firm
-- takes them along.
create function public.caisse_refuser_changement() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if tg_table_name = 'ventes' then
    if old.source <> 'caisse' and (tg_op = 'DELETE' or new.source <> 'caisse') then
      return case when tg_op = 'DELETE' then old else new end;
    end if;
  end if;
  if tg_op = 'DELETE' and not exists (select 1 from public.entreprises where id = old.entreprise_id) then
    return old;
  end if;
  raise exception 'Un ticket ou une clôture de caisse ne se modifie ni ne se supprime : annule le ticket par un ticket d''annulation.'
    using errcode = '42501';
end
$$;

create trigger ventes_caisse_immuables before update or delete on public.ventes
  for each row execute function public.caisse_refuser_changement();
create trigger clotures_caisse_immuables before update or delete on public.clotures_caisse
  for each row execute function public.caisse_refuser_changement();

-- The counters follow the chains and change only through them.
create function public.caisse_proteger_compteurs() returns trigger
language plpgsql security definer
set search_path = public
as $$
begin
  if tg_op = 'DELETE' and not exists (select 1 from public.entreprises where id = old.entreprise_id) then
    return old;
  end if;
  if pg_trigger_depth() > 1 then
    return case when tg_op = 'DELETE' then old else new end;
  end if;
  raise exception 'Les compteurs de la caisse suivent ses tickets et ne se modifient pas.' using errcode = '42501';
end
$$;

create trigger caisse_compteurs_proteges before update or delete on public.caisse_compteurs
  for each row execute function public.caisse_proteger_compteurs();

create trigger caisse_compteurs_origine before insert or update on public.caisse_compteurs
  for each row execute function public.garder_origine();
create trigger clotures_caisse_origine before insert or update on public.clotures_caisse
  for each row execute function public.garder_origine('cree_par');

do $$
begin
  perform public.regles_par_module('public.caisse_compteurs', '{caisse,compta}', null);
  perform public.regles_par_module('public.clotures_caisse', '{caisse,compta}', null);
end
$$;

alter publication supabase_realtime add table public.clotures_caisse;

-- The VAT detail of amounts including VAT spread over rates: each rate's share of the total, its
-- VAT taken out of it, rates ascending.
create function public.caisse_detail_tva(montants jsonb, total numeric, sous numeric) returns jsonb
language sql immutable
as $$
  select coalesce(jsonb_agg(jsonb_build_object('taux', taux, 'ht', ttc - tva, 'tva', tva, 'ttc', ttc) order by taux), '[]'::jsonb)
  from (
    select taux, ttc, public.caisse_centime(ttc * taux / (100 + taux)) as tva
    from (
      select (m ->> 'taux')::numeric as taux,
             public.caisse_centime(sum((m ->> 'montant')::numeric) * case when sous = 0 then 0 else total / sous end) as ttc
      from jsonb_array_elements(montants) m
      group by 1
    ) parts
  ) t
$$;

create function public.caisse_lire_montant(valeur jsonb) returns numeric
language plpgsql immutable
as $$
begin
  if valeur is null or jsonb_typeof(valeur) = 'null' then
    return null;
  end if;
  return (valeur #>> '{}')::numeric;
exception when others then
  raise exception 'Montant illisible : %.', valeur #>> '{}' using errcode = '22023';
end
$$;

-- Takes the articles of a ticket out of stock (sens −1) or puts them back (sens +1): one movement
-- per line of a tracked product, keyed by the ticket and the line.
create function public.caisse_mouvements(e uuid, vente text, numero integer, lignes jsonb, sens integer) returns void
language plpgsql
set search_path = public
as $$
begin
  insert into public.mouvements_stock (entreprise_id, produit_id, quantite, motif, cle)
  select e, p.id, sens * (l.valeur ->> 'qte')::numeric,
         case when sens < 0 then 'Vente en caisse, ticket n° ' else 'Annulation en caisse, ticket n° ' end
           || lpad(numero::text, 6, '0'),
         'caisse:' || vente || ':' || l.rang
  from jsonb_array_elements(lignes) with ordinality as l (valeur, rang)
  join public.produits p on p.id = (l.valeur ->> 'produit_id')::uuid and p.entreprise_id = e
  where p.type = 'produit' and p.stock is not null and nullif(l.valeur ->> 'variante_id', '') is null;

  update public.produit_variantes pv
    set stock = pv.stock + sens * (l.valeur ->> 'qte')::numeric
  from jsonb_array_elements(lignes) as l (valeur)
  where pv.id = nullif(l.valeur ->> 'variante_id', '')::uuid and pv.entreprise_id = e and pv.stock is not null;
end
$$;

create function public.caisse_encaisser(e uuid, lignes jsonb, remise jsonb, mode text, client jsonb,
                                        donne numeric, caisse text, reference text, mode_detail text)
returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  avec_tva boolean;
  propres jsonb := '[]'::jsonb;
  montants jsonb := '[]'::jsonb;
  ligne jsonb;
  qte numeric;
  prix numeric;
  taux numeric;
  total_ligne numeric;
  sous numeric := 0;
  v numeric;
  rem numeric;
  total numeric;
  detail jsonb;
  tva_ticket numeric;
  client_propre jsonb := null;
  rendu numeric := null;
  vente public.ventes;
begin
  perform public.exiger_droit(e, '{caisse}');
  if jsonb_typeof(lignes) is distinct from 'array' or jsonb_array_length(lignes) = 0 then
    raise exception 'Le ticket est vide.' using errcode = '22023';
  end if;
  if mode is null or mode not in ('especes', 'carte', 'stripe', 'autre') then
    raise exception 'Mode de paiement inconnu.' using errcode = '22023';
  end if;
  select tva_applicable into avec_tva from public.entreprises where id = e;

  for ligne in select * from jsonb_array_elements(lignes) loop
    qte := round(public.caisse_lire_montant(ligne -> 'qte'), 3);
    prix := public.caisse_centime(public.caisse_lire_montant(ligne -> 'prix'));
    taux := case when avec_tva then coalesce(public.caisse_lire_montant(ligne -> 'tva'), 0) else 0 end;
    if qte is null or qte <= 0 then
      raise exception 'Une quantité doit être plus grande que 0.' using errcode = '22023';
    end if;
    if prix is null or prix < 0 then
      raise exception 'Un prix ne peut pas être négatif.' using errcode = '22023';
    end if;
    if taux < 0 or taux >= 100 then
      raise exception 'Taux de TVA impossible.' using errcode = '22023';
    end if;
    if nullif(ligne ->> 'produit_id', '') is not null and not exists (
      select 1 from public.produits p where p.id = (ligne ->> 'produit_id')::uuid and p.entreprise_id = e) then
      raise exception 'Article inconnu dans cette entreprise.' using errcode = '22023';
    end if;
    if nullif(ligne ->> 'variante_id', '') is not null and not exists (
      select 1 from public.produit_variantes pv where pv.id = (ligne ->> 'variante_id')::uuid and pv.entreprise_id = e
        and pv.produit_id::text = ligne ->> 'produit_id') then
      raise exception 'Variante inconnue dans cette entreprise.' using errcode = '22023';
    end if;
    total_ligne := public.caisse_centime(qte * prix);
    sous := sous + total_ligne;
    propres := propres || jsonb_build_array(jsonb_build_object(
      'produit_id', nullif(ligne ->> 'produit_id', ''), 'variante_id', nullif(ligne ->> 'variante_id', ''),
      'nom', left(coalesce(nullif(btrim(ligne ->> 'nom'), ''), 'Article'), 200),
      'qte', qte, 'prix', prix, 'tva', taux, 'total', total_ligne));
    montants := montants || jsonb_build_array(jsonb_build_object('taux', taux, 'montant', total_ligne));
  end loop;

  sous := public.caisse_centime(sous);
  v := greatest(0, coalesce(public.caisse_lire_montant(remise -> 'valeur'), 0));
  rem := case when remise ->> 'type' = 'euros' then public.caisse_centime(least(v, sous))
              else public.caisse_centime(sous * least(v, 100) / 100) end;
  total := public.caisse_centime(sous - rem);
  detail := public.caisse_detail_tva(montants, total, sous);
  select coalesce(sum((d ->> 'tva')::numeric), 0) into tva_ticket from jsonb_array_elements(detail) d;

  if mode = 'especes' then
    donne := coalesce(public.caisse_centime(donne), total);
    if donne < total then
      raise exception 'Le client donne moins que le total du ticket.' using errcode = '22023';
    end if;
    rendu := public.caisse_centime(donne - total);
  else
    donne := null;
  end if;

  if client is not null and jsonb_typeof(client) = 'object' then
    if nullif(client ->> 'id', '') is not null and not exists (
      select 1 from public.contacts c where c.id = (client ->> 'id')::uuid and c.entreprise_id = e) then
      raise exception 'Client inconnu dans cette entreprise.' using errcode = '22023';
    end if;
    client_propre := jsonb_build_object('id', nullif(client ->> 'id', ''),
      'nom', left(coalesce(btrim(client ->> 'nom'), ''), 200), 'email', left(coalesce(btrim(client ->> 'email'), ''), 200));
  end if;

  insert into public.ventes (entreprise_id, source, date, libelle, brut, tva, frais, net, details)
  values (e, 'caisse', clock_timestamp(), '', total, tva_ticket, 0, total, jsonb_strip_nulls(jsonb_build_object(
    'mode', mode,
    'mode_detail', left(coalesce(btrim(mode_detail), ''), 80),
    'reference', left(coalesce(btrim(reference), ''), 200),
    'lignes', propres,
    'remise', jsonb_build_object('type', case when remise ->> 'type' = 'euros' then 'euros' else 'pourcent' end,
                                 'valeur', v, 'montant', rem),
    'sous_total', sous,
    'donne', donne,
    'rendu', rendu,
    'caisse', left(coalesce(nullif(btrim(caisse), ''), 'ordinateur'), 60),
    'vendeur', auth.uid(),
    'tva_detail', detail,
    'client_id', client_propre ->> 'id')) || jsonb_build_object('client', client_propre))
  returning * into vente;

  perform public.caisse_mouvements(e, vente.id, (vente.details ->> 'numero')::integer, propres, -1);
  return jsonb_build_object('id', vente.id, 'date', vente.date, 'brut', vente.brut, 'tva', vente.tva, 'details', vente.details);
end
$$;

create function public.caisse_negatif(valeur jsonb) returns jsonb
language sql immutable
as $$ select to_jsonb(-(valeur #>> '{}')::numeric) $$;

create function public.caisse_annuler(e uuid, v text, motif text) returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  vente public.ventes;
  d jsonb;
  inverse public.ventes;
begin
  perform public.exiger_droit(e, '{caisse}');
  if coalesce(btrim(motif), '') = '' then
    raise exception 'Indique pourquoi tu annules ce ticket.' using errcode = '22023';
  end if;
  select * into vente from public.ventes where id = v and entreprise_id = e and source = 'caisse';
  if not found then
    raise exception 'Ticket introuvable dans cette caisse.' using errcode = 'P0002';
  end if;
  d := vente.details;
  if d ? 'annule' then
    raise exception 'Un ticket d''annulation ne s''annule pas.' using errcode = '22023';
  end if;
  perform 1 from public.caisse_compteurs where entreprise_id = e for update;
  if exists (select 1 from public.ventes where entreprise_id = e and source = 'caisse' and details ->> 'annule' = v) then
    raise exception 'Ce ticket est déjà annulé.' using errcode = '22023';
  end if;

  insert into public.ventes (entreprise_id, source, date, libelle, brut, tva, frais, net, details)
  values (e, 'caisse', clock_timestamp(), '', -vente.brut, -vente.tva, 0, -vente.brut, d - 'empreinte' - 'numero' - 'donne' - 'rendu' - 'reference'
    || jsonb_build_object(
      'lignes', (select coalesce(jsonb_agg(l || jsonb_build_object('qte', public.caisse_negatif(l -> 'qte'),
                   'total', public.caisse_negatif(l -> 'total')) order by r), '[]'::jsonb)
                 from jsonb_array_elements(d -> 'lignes') with ordinality as x (l, r)),
      'remise', coalesce(d -> 'remise', '{}'::jsonb) || jsonb_build_object('montant',
                  -coalesce((d #>> '{remise,montant}')::numeric, 0)),
      'sous_total', -coalesce((d ->> 'sous_total')::numeric, 0),
      'tva_detail', (select coalesce(jsonb_agg(jsonb_build_object('taux', t -> 'taux', 'ht', public.caisse_negatif(t -> 'ht'),
                       'tva', public.caisse_negatif(t -> 'tva'), 'ttc', public.caisse_negatif(t -> 'ttc')) order by r), '[]'::jsonb)
                     from jsonb_array_elements(coalesce(d -> 'tva_detail', '[]'::jsonb)) with ordinality as x (t, r)),
      'vendeur', auth.uid(),
      'annule', vente.id,
      'annule_numero', (d ->> 'numero')::integer,
      'motif', left(btrim(motif), 200)))
  returning * into inverse;

  perform public.caisse_mouvements(e, inverse.id, (inverse.details ->> 'numero')::integer,
    (select coalesce(jsonb_agg(l), '[]'::jsonb) from jsonb_array_elements(d -> 'lignes') l), 1);
  return jsonb_build_object('id', inverse.id, 'date', inverse.date, 'brut', inverse.brut, 'tva', inverse.tva,
                            'details', inverse.details);
end
$$;

-- The month and year closures that a day closure of a new month or year makes due: each sums the
-- closures of its period, once.
create function public.caisse_cloturer_periodes(e uuid) returns void
language plpgsql
set search_path = public
as $$
declare
  niveau record;
  p text;
  maintenant text := to_char(now() at time zone 'Europe/Paris', 'YYYY-MM-DD');
begin
  for niveau in select * from (values ('mois', 'jour', 7), ('annee', 'mois', 4)) as n (type, source, longueur) loop
    for p in
      select distinct left(periode, niveau.longueur) from public.clotures_caisse
      where entreprise_id = e and type = niveau.source and left(periode, niveau.longueur) < left(maintenant, niveau.longueur)
        and not exists (select 1 from public.clotures_caisse m where m.entreprise_id = e and m.type = niveau.type
                          and m.periode = left(clotures_caisse.periode, niveau.longueur))
      order by 1
    loop
      insert into public.clotures_caisse (entreprise_id, numero, type, periode, debut, fin, premier_ticket, dernier_ticket,
        nb_tickets, nb_annulations, par_mode, total_ttc, tva_detail, especes_attendues, cree_par)
      select e, 0, niveau.type, p, min(c.debut), max(c.fin), min(c.premier_ticket), max(c.dernier_ticket),
             sum(c.nb_tickets), sum(c.nb_annulations),
             (select coalesce(jsonb_object_agg(k, s), '{}'::jsonb) from (
                select m.key as k, sum(m.value::numeric) as s
                from public.clotures_caisse c2, jsonb_each_text(c2.par_mode) m
                where c2.entreprise_id = e and c2.type = niveau.source and left(c2.periode, niveau.longueur) = p
                group by m.key) pm),
             sum(c.total_ttc),
             (select coalesce(jsonb_agg(jsonb_build_object('taux', taux, 'ht', ht, 'tva', tva) order by taux), '[]'::jsonb) from (
                select (t ->> 'taux')::numeric as taux, sum((t ->> 'ht')::numeric) as ht, sum((t ->> 'tva')::numeric) as tva
                from public.clotures_caisse c2, jsonb_array_elements(c2.tva_detail) t
                where c2.entreprise_id = e and c2.type = niveau.source and left(c2.periode, niveau.longueur) = p
                group by 1) td),
             coalesce(sum((c.par_mode ->> 'especes')::numeric), 0), auth.uid()
      from public.clotures_caisse c
      where c.entreprise_id = e and c.type = niveau.source and left(c.periode, niveau.longueur) = p;
    end loop;
  end loop;
end
$$;

create function public.caisse_cloturer(e uuid, fond numeric, compte numeric, fond_suivant numeric, note text)
returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  precedente public.clotures_caisse;
  depuis integer;
  jusqua integer;
  fin timestamptz;
  especes numeric;
  attendues numeric;
  cloture public.clotures_caisse;
begin
  perform public.exiger_droit(e, '{caisse}');
  if fond < 0 or compte < 0 or fond_suivant < 0 then
    raise exception 'Un montant d''espèces ne peut pas être négatif.' using errcode = '22023';
  end if;
  insert into public.caisse_compteurs (entreprise_id) values (e) on conflict do nothing;
  select dernier_numero into jusqua from public.caisse_compteurs where entreprise_id = e for update;
  fin := clock_timestamp();
  select * into precedente from public.clotures_caisse where entreprise_id = e and type = 'jour'
    order by numero desc limit 1;
  select coalesce(max(dernier_ticket), 0) into depuis from public.clotures_caisse where entreprise_id = e and type = 'jour';
  select coalesce(sum(brut), 0) into especes from public.ventes
    where entreprise_id = e and source = 'caisse' and details ->> 'mode' = 'especes'
      and (details ->> 'numero')::integer > depuis and (details ->> 'numero')::integer <= jusqua;
  attendues := public.caisse_centime(coalesce(fond, 0) + especes);

  with tickets as (
    select * from public.ventes
    where entreprise_id = e and source = 'caisse' and (details ->> 'numero')::integer > depuis
      and (details ->> 'numero')::integer <= jusqua
  )
  insert into public.clotures_caisse (entreprise_id, numero, type, periode, debut, fin, premier_ticket, dernier_ticket,
    nb_tickets, nb_annulations, par_mode, total_ttc, tva_detail, fond, especes_attendues, especes_comptees, ecart,
    fond_suivant, note, cree_par)
  select e, 0, 'jour', to_char(fin at time zone 'Europe/Paris', 'YYYY-MM-DD'),
         coalesce(precedente.fin, (select min(date) from tickets)), fin,
         (select min((details ->> 'numero')::integer) from tickets),
         (select max((details ->> 'numero')::integer) from tickets),
         (select count(*) from tickets where not details ? 'annule'),
         (select count(*) from tickets where details ? 'annule'),
         (select coalesce(jsonb_object_agg(m, s), '{}'::jsonb) from (
            select coalesce(details ->> 'mode', 'autre') as m, sum(brut) as s from tickets group by 1) pm),
         (select coalesce(sum(brut), 0) from tickets),
         (select coalesce(jsonb_agg(jsonb_build_object('taux', taux, 'ht', ht, 'tva', tva) order by taux), '[]'::jsonb) from (
            select (t ->> 'taux')::numeric as taux, sum((t ->> 'ht')::numeric) as ht, sum((t ->> 'tva')::numeric) as tva
            from tickets, jsonb_array_elements(coalesce(details -> 'tva_detail', '[]'::jsonb)) t group by 1) td),
         public.caisse_centime(fond), attendues, public.caisse_centime(compte),
         public.caisse_centime(compte) - attendues, public.caisse_centime(fond_suivant),
         left(coalesce(btrim(note), ''), 500), auth.uid()
  returning * into cloture;
  perform public.caisse_cloturer_periodes(e);
  return to_jsonb(cloture) - 'ticket_chaine';
end
$$;

-- Recomputes both chains from the first ticket and the first closure and names the first broken link.
create function public.caisse_verifier(e uuid) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  compteur public.caisse_compteurs;
  v public.ventes;
  c public.clotures_caisse;
  attendu integer := 0;
  precedente text := '';
  numero integer;
  total numeric := 0;
  voulus jsonb;
  empreintes jsonb := '{}'::jsonb;
  nb_clotures integer := 0;
  precedente_z text := '';
  probleme text := null;
begin
  perform public.exiger_droit(e, '{caisse}');
  select * into compteur from public.caisse_compteurs where entreprise_id = e;
  -- Only the fingerprints of the tickets that a closure chains over are kept for the closures' pass.
  select coalesce(jsonb_object_agg(ticket_chaine::text, true), '{}'::jsonb) into voulus
    from public.clotures_caisse where entreprise_id = e;

  for v in
    select * from public.ventes where entreprise_id = e and source = 'caisse'
    order by (details ->> 'numero')::integer nulls first, date, id
  loop
    numero := (v.details ->> 'numero')::integer;
    attendu := attendu + 1;
    if numero is null then
      probleme := format('Un ticket sans numéro a été ajouté hors de la caisse (%s).', v.libelle);
    elsif numero < attendu then
      probleme := format('Le ticket n° %s apparaît deux fois.', lpad(numero::text, 6, '0'));
    elsif numero > attendu then
      probleme := format('Le ticket n° %s manque : il a été supprimé.', lpad(attendu::text, 6, '0'));
    elsif v.details ->> 'empreinte' is distinct from public.caisse_empreinte_ticket(v, precedente) then
      probleme := format('Le ticket n° %s a été modifié ou ajouté hors de la caisse : son empreinte ne correspond plus.',
        lpad(numero::text, 6, '0'));
    end if;
    exit when probleme is not null;
    precedente := v.details ->> 'empreinte';
    if voulus ? numero::text then
      empreintes := empreintes || jsonb_build_object(numero::text, precedente);
    end if;
    total := total + v.brut;
  end loop;

  if probleme is null and attendu > 0 and compteur is null then
    probleme := 'Le compteur de la caisse a disparu.';
  elsif probleme is null and coalesce(compteur.dernier_numero, 0) > attendu then
    probleme := format('Le ticket n° %s manque : il a été supprimé.', lpad((attendu + 1)::text, 6, '0'));
  elsif probleme is null and coalesce(compteur.dernier_numero, 0) < attendu then
    probleme := format('Le ticket n° %s a été ajouté hors de la caisse.', lpad(attendu::text, 6, '0'));
  elsif probleme is null and coalesce(compteur.derniere_empreinte, '') <> precedente then
    probleme := format('Le ticket n° %s ne correspond plus au compteur de la caisse.', lpad(attendu::text, 6, '0'));
  elsif probleme is null and coalesce(compteur.total_perpetuel, 0) <> total then
    probleme := 'Le total perpétuel ne correspond plus aux tickets.';
  end if;

  if probleme is null then
    for c in select * from public.clotures_caisse where entreprise_id = e order by numero loop
      nb_clotures := nb_clotures + 1;
      if c.numero > nb_clotures then
        probleme := format('La clôture Z%s manque : elle a été supprimée.', lpad(nb_clotures::text, 4, '0'));
      elsif c.ticket_chaine < 0 or c.ticket_chaine > attendu then
        probleme := format('La clôture Z%s a été modifiée : son empreinte ne correspond plus.', lpad(c.numero::text, 4, '0'));
      elsif c.empreinte is distinct from public.caisse_empreinte_cloture(c,
              coalesce(empreintes ->> c.ticket_chaine::text, ''), precedente_z) then
        probleme := format('La clôture Z%s a été modifiée : son empreinte ne correspond plus.', lpad(c.numero::text, 4, '0'));
      end if;
      exit when probleme is not null;
      precedente_z := c.empreinte;
    end loop;
  end if;
  if probleme is null and coalesce(compteur.dernier_z, 0) > nb_clotures then
    probleme := format('La clôture Z%s manque : elle a été supprimée.', lpad((nb_clotures + 1)::text, 4, '0'));
  elsif probleme is null and coalesce(compteur.dernier_z, 0) < nb_clotures then
    probleme := format('La clôture Z%s a été ajoutée hors de la caisse.', lpad(nb_clotures::text, 4, '0'));
  elsif probleme is null and coalesce(compteur.derniere_empreinte_z, '') <> precedente_z then
    probleme := format('La clôture Z%s ne correspond plus au compteur de la caisse.', lpad(nb_clotures::text, 4, '0'));
  end if;

  return jsonb_build_object('ok', probleme is null, 'tickets', attendu, 'clotures', nb_clotures,
                            'probleme', coalesce(probleme, ''));
end
$$;

revoke execute on function public.caisse_centime(numeric), public.caisse_hachage(text),
  public.caisse_empreinte_ticket(public.ventes, text),
  public.caisse_empreinte_cloture(public.clotures_caisse, text, text), public.caisse_chainer_ticket(),
  public.caisse_chainer_cloture(), public.caisse_refuser_changement(), public.caisse_proteger_compteurs(),
  public.caisse_detail_tva(jsonb, numeric, numeric), public.caisse_lire_montant(jsonb),
  public.caisse_mouvements(uuid, text, integer, jsonb, integer), public.caisse_negatif(jsonb),
  public.caisse_cloturer_periodes(uuid),
  public.caisse_encaisser(uuid, jsonb, jsonb, text, jsonb, numeric, text, text, text),
  public.caisse_annuler(uuid, text, text),
  public.caisse_cloturer(uuid, numeric, numeric, numeric, text),
  public.caisse_verifier(uuid)
  from public, anon, authenticated, service_role;
grant execute on function public.caisse_encaisser(uuid, jsonb, jsonb, text, jsonb, numeric, text, text, text),
  public.caisse_annuler(uuid, text, text),
  public.caisse_cloturer(uuid, numeric, numeric, numeric, text),
  public.caisse_verifier(uuid)
  to authenticated, service_role;
