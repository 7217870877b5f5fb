// Sessions of their own on the test cluster, for the cases where two transactions meet.
import { spawn } from "node:child_process";

/** A psql session of its own: each call sends statements and gives their output once they ran. */
export function session() {
  const psql = spawn("psql", ["-X", "-q", "-A", "-t"], { stdio: ["pipe", "pipe", "pipe"] });
  psql.stdout.setEncoding("utf8");
  let tampon = "";
  let attente = null;
  let n = 0;
  psql.stdout.on("data", (morceau) => {
    tampon += morceau;
    if (attente && tampon.includes(attente.marque)) {
      const sortie = tampon.slice(0, tampon.indexOf(attente.marque));
      tampon = "";
      const { fini } = attente;
      attente = null;
      fini(sortie.trim());
    }
  });
  return {
    envoyer(sql) {
      n += 1;
      const marque = `--fin-${n}--`;
      return new Promise((fini) => {
        attente = { marque, fini };
        psql.stdin.write(`${sql}\n\\echo ${marque}\n`);
      });
    },
    fermer: () => psql.stdin.end(),
  };
}
