-- Relations whose embeds take every shape the REST answers know: one-to-one (the foreign key is
-- also the primary key), a table pointing to itself, many-to-one and one-to-many, many-to-many
-- through a join table, and views over those tables.

create table public.canaux (
  id bigint primary key,
  nom text not null
);

create table public.canal_details (
  id bigint primary key references public.canaux (id),
  details text
);

create table public.auteurs (
  nom text primary key,
  statut text not null default 'en_ligne'
);

create table public.messages (
  id bigint primary key,
  canal_id bigint not null references public.canaux (id),
  auteur text not null references public.auteurs (nom),
  texte text not null
);

create table public.dossiers (
  id bigint primary key,
  parent_id bigint references public.dossiers (id),
  titre text not null
);

create table public.transferts (
  id bigint primary key,
  de bigint not null references public.canaux (id),
  vers bigint not null references public.canaux (id)
);

create table public.etiquettes (
  id bigint primary key,
  nom text not null
);

create table public.message_etiquettes (
  message_id bigint references public.messages (id),
  etiquette_id bigint references public.etiquettes (id),
  primary key (message_id, etiquette_id)
);

create view public.auteurs_vue as select nom, statut from public.auteurs;
create view public.messages_vue as select id, auteur, texte as contenu from public.messages;

create function public.hors_ligne(p_nom text) returns setof public.auteurs
language sql as $$ update public.auteurs set statut = 'hors_ligne' where nom = p_nom returning * $$;

create function public.mettre_hors_ligne(p_nom text) returns void
language sql as $$ update public.auteurs set statut = 'hors_ligne' where nom = p_nom $$;

insert into public.canaux values (1, 'public'), (2, 'divers'), (3, 'vide');
insert into public.canal_details values (1, 'détails du public'), (2, null);
insert into public.auteurs (nom) values ('ana'), ('bruno');
insert into public.messages values (1, 1, 'ana', 'bonjour'), (2, 1, 'bruno', 'salut'), (3, 2, 'ana', 'divers');
insert into public.transferts values (1, 1, 2);
insert into public.etiquettes values (1, 'urgent'), (2, 'info');
insert into public.message_etiquettes values (1, 1), (1, 2), (2, 2);
insert into public.dossiers values (1, null, 'racine'), (2, 1, 'enfant un'), (3, 1, 'enfant deux'), (4, 2, 'petit-enfant');
